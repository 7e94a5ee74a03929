// A dBASE table read back with an independent reader (python3-dbfread).
#ifndef SPW_TESTS_DBFREAD_H
#define SPW_TESTS_DBFREAD_H

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run.h"

// The table as dbfread sees it: "date YYYY-MM-DD", one "NAME type width
// decimals" line per column, then one line per record of the values
// (repr, joined by "|"). The reader's script is written into the current
// directory for the time of the call.
inline std::string ReadTable(const std::string &path)
{
    {
        std::ofstream script(".read.py", std::ios::binary | std::ios::trunc);
        script << "import sys, dbfread\n"
                  "t = dbfread.DBF(sys.argv[1], recfactory=list, char_decode_errors='strict')\n"
                  "print('date', t.date.isoformat())\n"
                  "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n"
                  "for r in t: print('|'.join(repr(v) for k, v in r))\n";
    }
    int rc = -1;
    std::string out = Shell("/usr/bin/python3 .read.py '" + path + "' 2>&1", &rc);
    std::filesystem::remove(".read.py");
    return rc == 0 ? out : "FAILED: " + out;
}

#endif
