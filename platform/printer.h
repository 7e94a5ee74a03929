// The standard printer stream: raw bytes, no newline translation, never to
// the terminal. A failure never ends the program (SIGPIPE is ignored while
// bytes are written); the first one of a stream is kept in printerError.
//
// Where the bytes go, chosen when the stream is opened:
//   - SPOOLWS_PRINTER = a path: that file or device, opened for appending
//     (a FIFO only when it has a reader: the open never waits);
//   - SPOOLWS_PRINTER = "|command args": the command run without a shell
//     (split into words at blanks and tabs, searched on PATH), the bytes on
//     its standard input, its standard output discarded and its standard
//     error kept for the report of a failure;
//   - unset or empty: "lp -s -o raw" or "lpr -l" when found on PATH, else the
//     file "spoolws.prn" in the current directory.
//
// One stream at a time: PrinterOpen, any number of writes, PrinterClose
// (which also waits for a command to finish).
#ifndef SPW_PLATFORM_PRINTER_H
#define SPW_PLATFORM_PRINTER_H

#include <cstddef>
#include <string>

// The destination of the stream opened last and, when it failed, why.
struct PrinterError {
    bool failed;
    std::string dest;   // the path, or "|" and the command line
    std::string reason; // "Cannot open: Is a directory", "Exit status 3: ..."
};
extern PrinterError printerError;

// 1 when the destination could be opened (output then goes there), else 0;
// writes to a stream that failed to open are dropped.
int PrinterOpen();
void PrinterWrite(const void *bytes, size_t n);
void PrinterPuts(const char *text);
void PrinterPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// 1 when every byte reached the destination and a command ended with exit
// status 0, else 0 (printerError says why).
int PrinterClose();

#endif
