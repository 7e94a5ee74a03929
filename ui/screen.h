// Screen set-up: the adapter, the colour or monochrome attribute set, the
// text mode, the cursor and bright backgrounds; restored at the end.
#ifndef SPW_UI_SCREEN_H
#define SPW_UI_SCREEN_H

#include <cstdint>

struct ScreenAttrs {
    uint8_t infoAttr;       // information (busy) box
    uint8_t warnAttr;       // warning (yes/no) box
    uint8_t errorAttr;      // error boxes
    uint8_t barAttr;        // highlight bar of lists, current Arrange line
    uint8_t windowAttr;     // windows, borders, captions, labels, status lines
    uint8_t editAttr;       // the field being edited
    uint8_t fieldAttr;      // fields not being edited
    uint8_t menuSelectAttr; // menu selection bar
    uint8_t menuHotAttr;    // menu hot letters
    uint8_t menuAttr;       // menu text and frame
};

extern ScreenAttrs screenAttrs;
extern int16_t displayAdapter;

extern const ScreenAttrs monoAttrs;
extern const ScreenAttrs colourAttrs;

void ScreenInit(int16_t *mono);
void ScreenRestore(int16_t mono);

#endif
