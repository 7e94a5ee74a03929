// Album entry and CD track times.
#ifndef SPW_ALBUM_ALBUM_H
#define SPW_ALBUM_ALBUM_H

#include "album/cdtimes.h"
#include "album/editalbm.h"

#endif
