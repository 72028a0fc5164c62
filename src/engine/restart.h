#pragma once

class TFdata;

namespace ProjectRestart {

// Takes the current project back to before its first draw, keeping its formal prizes and its
// participants: the run fields of the project cleared, temporary and supplementary prizes
// deleted, every formal prize unlocked at draw 1 with nothing drawn, the winner records deleted
// and every participant eligible again. All of it is one transaction: a failure leaves the
// project exactly as it was. The project's datasets are read again afterwards (also after a
// failure, so that they show what is stored). Throws DbError.
void restartProject(TFdata& data);

} // namespace ProjectRestart
