#pragma once

// `belmor-lottery --import PROJECT FILE [options]`: the preview's import without a window, for a
// list prepared by a script (an HR system's nightly export). The choices the preview offers are
// options; those left out are guessed as the preview guesses them:
//   --sheet N            the workbook's sheet, from 1 (the active one)
//   --start N            the first row of data, from 1 (below the header found)
//   --no-header          no header row above the data
//   --separator , ; tab  of a text file (detected)
//   --encoding utf-8 big5 gbk utf-16   of a text file (detected)
//   --number C --number2 C --verify C --tel C --photo C   columns by letter ("B") or by the
//                        header's word; "-" leaves a field out
//   --group CODE         the group the persons go to (01)
//   --groups-from C      the column naming each person's group (missing groups are created)
//   --refused stop|skip  with refused rows: write nothing (stop, the default) or import the rest
//   --refused-file FILE  writes the refused rows with their reasons to FILE
// It prints the check report, refuses while another copy of the program holds the database, and
// writes in one transaction with its audit entry. Returns the exit code, or -1 when the command
// line does not ask for it.
namespace ImportCommand {

int runFromCommandLine(int argc, char* argv[]);

} // namespace ImportCommand
