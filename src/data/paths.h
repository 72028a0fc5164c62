#pragma once

#include <QString>

// Paths stored in the database and INI files keep the Windows form: backslash separators and a
// leading backslash meaning "inside the project folder". A stored path is absolute when it holds
// a drive colon or starts with '/'.
namespace Paths {

// The program folder, always ending with '/': BELMOR_HOME when set, else the executable's folder.
QString programFolder();
QString withTrailingSlash(const QString& folder);

bool isAbsoluteStored(const QString& stored);
// Backslashes become '/'.
QString toFileSystem(const QString& stored);
// '/' become backslashes (for values written back into stored paths).
QString toStored(const QString& path);

// The existing entry of `folder` whose name equals `name` without regard to case; when there
// is none, folder + name as given. `name` may contain sub-folders ("skip_GB/default.qxt").
QString findNoCase(const QString& folder, const QString& name);
// `path` (absolute) when it exists; else the existing path that equals it without regard to case
// in the parts that do not exist as written ("Sound/X.mp3" for ".../sound/x.mp3"); else `path`.
QString existingNoCase(const QString& path);

} // namespace Paths
