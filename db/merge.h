// Merge of a second music file into the database in memory.
//
// MergeMusicFile loads the file (any version, through LoadMusicFile, which
// puts the file's lists in front of the lists in memory and reports its
// own failures), then puts each list in name order, whatever order the
// file or the list in memory held: albums and songs side by side with
// their equals (the merged-in record first), artists of equal name joined
// into the first of them, which gets the songs of all. Album menu values above the (possibly new) choice
// counts become 1. Counts and indexes are rebuilt and dbChanged is set.
// Nothing is merged, and dbChanged and the field definitions stay as they
// were, when the file adds no record; a file that would take any list or
// the saved string pool past 65,535 items is refused with a message before
// anything is read (only counts that the reader's checks of the whole file
// accept are taken; a damaged file gets the load's message).
#ifndef SPW_DB_MERGE_H
#define SPW_DB_MERGE_H

#include <cstdint>

#include "store/xmalloc.h"

typedef int16_t (*MergeCompareFunc)(const void *a, const void *b);
typedef XHandle (*MergeGetNextFunc)(XHandle h);
typedef void (*MergeSetLinkFunc)(XHandle h, XHandle link);

void MergeMusicFile(const char *path);

// Sorts a list stably by merging its sorted runs and returns the new head;
// of equal keys the record nearer the head stays first. A list already in
// order is returned untouched; otherwise every link is written anew. Two
// sorted runs, the common case, take one linear merge.
XHandle MergeSortedRuns(XHandle head, MergeCompareFunc cmp, MergeGetNextFunc getNext, MergeSetLinkFunc setNext,
                        MergeSetLinkFunc setPrev);

// Name order of two records' titles or names, given pointers to handles.
int16_t MergeCompareAlbums(const void *a, const void *b);
int16_t MergeCompareSongs(const void *a, const void *b);
int16_t MergeCompareArtists(const void *a, const void *b);

#endif
