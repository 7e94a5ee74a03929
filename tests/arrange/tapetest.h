// Shared by the Arrange screen tests: the stored songs by position, the
// selection built from them, and the tape lines of a side as text.
#ifndef SPW_TESTS_ARRANGE_TAPETEST_H
#define SPW_TESTS_ARRANGE_TAPETEST_H

#include <string>
#include <vector>

#include "arrange/arrange.h"
#include "db/records.h"
#include "select/select.h"
#include "store/bigarray.h"

namespace tapetest {

enum { A = 0, B = 1 };

inline std::vector<HSong> songs; // the stored songs, by position

inline int SongPos(uint32_t h)
{
    for (size_t i = 0; i < songs.size(); i++)
        if (songs[i].h == h)
            return (int)i;
    return -1;
}

// The selection: stored songs by position.
inline void Select(const std::vector<int> &which)
{
    if (!selectList)
        selectList = BaLongNew(SELECT_SLOTS);
    selectCnt = 0;
    for (int w : which)
        BaLongSet(selectList, selectCnt++, songs[w].h);
}

inline std::vector<int> Selection()
{
    std::vector<int> out;
    for (int j = 0; j < selectCnt; j++)
        out.push_back(SongPos(BaLongGet(selectList, j)));
    return out;
}

// "S0,-,'note'" for the rows of a side down to its last non-empty line: a
// song line by its title, "-" for an empty line, a text line's text in quotes.
inline std::string Side(int s)
{
    int last = -1;
    for (int r = 0; r < TAPE_ROWS; r++)
        if (lineState[r][s] != LINE_EMPTY || lineText[r][s][0])
            last = r;
    std::string out;
    for (int r = 0; r <= last; r++) {
        if (r)
            out += ",";
        std::string t = lineText[r][s];
        if (lineState[r][s] == LINE_SONG)
            out += t.substr(0, t.find(' '));
        else if (t.empty())
            out += "-";
        else
            out += "'" + t + "'";
    }
    return out;
}

} // namespace tapetest

#endif
