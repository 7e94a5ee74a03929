// File names between the screen's code page 437 and the locale's encoding.
#include "platform/fsname.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <locale.h>

#include "platform/console.h"

// The wide characters of the C library are Unicode code points.
#ifndef __STDC_ISO_10646__
#error "wchar_t must hold Unicode code points"
#endif

namespace {

locale_t namesLocale = (locale_t)0;
std::string chosenLocale; // empty: the environment's

locale_t NamesLocale()
{
    if (namesLocale == (locale_t)0) {
        namesLocale = newlocale(LC_CTYPE_MASK, chosenLocale.c_str(), (locale_t)0);
        // A locale the system lacks: what the C library itself falls back to.
        if (namesLocale == (locale_t)0) namesLocale = newlocale(LC_CTYPE_MASK, "C", (locale_t)0);
    }
    return namesLocale;
}

// The names' locale for this thread's wide-character calls, while it lives;
// the program's own locale is left as it is.
class InNamesLocale {
public:
    InNamesLocale() : old_(uselocale(NamesLocale())) {}
    ~InNamesLocale() { uselocale(old_); }

private:
    locale_t old_;
};

} // namespace

bool FsNameToSystem(const char *name, std::string *out)
{
    out->clear();
    InNamesLocale in;
    mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (const unsigned char *p = (const unsigned char *)name; *p; p++) {
        size_t n = *p == FS_NAME_STANDIN ? (size_t)-1 : wcrtomb(bytes, (wchar_t)Cp437ToUnicode(*p), &state);
        if (n == (size_t)-1) {
            out->clear();
            errno = EILSEQ;
            return false;
        }
        out->append(bytes, n);
    }
    size_t n = wcrtomb(bytes, L'\0', &state); // back to the initial shift state
    if (n != (size_t)-1 && n > 1) out->append(bytes, n - 1);
    return true;
}

std::string FsNameFromSystem(const char *name)
{
    std::string out;
    InNamesLocale in;
    mbstate_t state{};
    size_t left = strlen(name);
    while (left > 0) {
        wchar_t wc;
        size_t n = mbrtowc(&wc, name, left, &state);
        if (n == (size_t)-1 || n == (size_t)-2 || n == 0) {
            // Not a character of the encoding: one stand-in for the byte.
            out += (char)FS_NAME_STANDIN;
            state = mbstate_t{};
            name++, left--;
            continue;
        }
        uint8_t c = UnicodeToCp437((uint32_t)wc);
        // Only the byte whose own glyph it is; a look-alike would name another file.
        out += c != 0 && Cp437ToUnicode(c) == (uint32_t)wc ? (char)c : (char)FS_NAME_STANDIN;
        name += n, left -= n;
    }
    return out;
}

void FsNameSetLocale(const char *locale)
{
    if (namesLocale != (locale_t)0) freelocale(namesLocale);
    namesLocale = (locale_t)0;
    chosenLocale = locale ? locale : "";
}
