#pragma once

#include <QComboBox>

#include <functional>
#include <optional>

// A drop-down list of colours: the sixteen standard colours, the colour in hand when it is none
// of them, and a last item that opens a colour chooser. Colours are Windows colour values.
class ColourList final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourList)

public:
    using Chooser = std::function<std::optional<QColor>(const QColor&)>;

    explicit ColourList(QWidget* parent = nullptr);

    // What the last item asks; without one the last item does nothing.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    int colour() const { return m_colour; }
    void setColour(int colour);

signals:
    // The operator chose a colour (not emitted by setColour).
    void colourChosen(int colour);

private:
    void itemPicked(int index);
    int indexOf(int colour) const;

    Chooser m_chooser;
    int m_colour = 0;
};
