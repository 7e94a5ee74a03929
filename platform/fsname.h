// File names between the screen and the system.
//
// Inside the program a file name is text in the screen's character set,
// code page 437: what the user typed, what the screen shows, what the
// configuration file keeps. The system spells names in the character set
// of the locale (LC_ALL, LC_CTYPE or LANG; UTF-8 under a UTF-8 locale, only
// ASCII under C). The platform layers convert: a name given to the system
// with FsNameToSystem, a name that comes from the system with
// FsNameFromSystem, so the user sees and opens the name that is on disk.
//
// Every CP437 byte stands for its glyph (0x01-0x1F and 0x7F for the PC's
// graphic characters, as the screen shows them). A character of a system
// name that has no CP437 byte, a control character and a byte that is not
// valid in the locale's encoding each come back as FS_NAME_STANDIN, the
// block 0xFE (U+25A0), a character file names hardly ever hold:
// FsNameToSystem refuses it (typed or pasted too), so a name the screen
// cannot show is shown as well as it can be and refused when used, never
// opened as some other file.
#ifndef SPW_PLATFORM_FSNAME_H
#define SPW_PLATFORM_FSNAME_H

#include <string>

enum { FS_NAME_STANDIN = 0xFE };

// The system's spelling of a CP437 name. False, with errno EILSEQ, when the
// locale cannot spell one of its characters or it holds the stand-in.
bool FsNameToSystem(const char *name, std::string *out);

// A name from the system (a path, an environment value) as the screen shows
// it.
std::string FsNameFromSystem(const char *name);

// Tests: names are spelt in this locale ("C.UTF-8", "C"); null: the
// environment's again.
void FsNameSetLocale(const char *locale);

#endif
