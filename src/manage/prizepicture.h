#pragma once

#include <QString>

class TFdata;

// Where a prize keeps its picture: inside the project, so that the project folder can be moved
// to the event PC with its pictures.
namespace PrizePicture {

struct Stored
{
    QString file;  // the picture as the prize uses it (inside the project folder)
    QString name;  // jx_photoname
    QString error; // why it could not be brought into the project; empty when it was
};

// A picture inside the project folder is used where it lies. Any other is copied into the
// project's "jianpin" folder first, under its own name, or under "name(2).jpg" and so on when
// another picture already has that name there (the same picture is not copied twice). The name
// is added to the data module's list of prize pictures.
Stored bringIn(TFdata& data, const QString& chosen);

} // namespace PrizePicture
