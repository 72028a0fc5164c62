/*
 * Looks names up in the two part tables by a linear case-insensitive search, giving the first
 * matching index or -1.
 */
#include "scenepart.h"

namespace {

template <typename Table>
int indexIn(const Table& table, QAnyStringView name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (QAnyStringView::compare(name, table[i].partName(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int scenePartIndex(QAnyStringView name)
{
    return indexIn(ScenePartTable, name);
}

int hideablePartIndex(QAnyStringView name)
{
    return indexIn(HideablePartTable, name);
}
