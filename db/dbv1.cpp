// Reader of version-1 music files: not available in this build yet; such a
// file is refused without changing anything.
#include "db/db.h"

#include "ui/msgbox.h"

int16_t ReadMusicFileV1(FILE *stream, const char *fileName)
{
    (void)stream, (void)fileName;
    MsgError("Could not read database file.");
    return -1;
}
