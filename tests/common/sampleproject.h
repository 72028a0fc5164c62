#pragma once

#include <QString>

class TFdata;

// A project made by the test itself, so that no test depends on the demo data of a fresh
// database. The demo project is removed first. The sample has three formal prizes drawn
// downwards (A01 one winner, A02 three in one draw, A03 ten in two draws of five), the group
// "01" of 150 staff numbered 0001..0150 and the group "02" of 50 guests G001..G050.
namespace SampleProject {

inline const QString Id = QStringLiteral("2030001");

// Creates the sample and makes it the data module's current project; returns its id.
QString create(TFdata& data);

} // namespace SampleProject
