#include "arrange/arrange.h"

#include "ui/windows.h"

int16_t lineState[TAPE_ROWS][2];
char lineText[TAPE_ROWS][2][TAPE_TEXT_LEN + 1];
Field tapeFields[TAPE_ROWS][2];
int16_t sideStart[3];
char titleLine1[TITLE_LINE_LEN + 1];
char titleLine2[TITLE_LINE_LEN + 1];
Form titleForm, tapeForm;
Form *arrangeForms[2] = {&titleForm, &tapeForm};
int16_t activeForm;
uint8_t formEnded;
Window *titleWin, *tapeWin, *sideHeaderWin[2];

void ArrangeSongs() {}

void ArrangeClearTape()
{
    for (int r = 0; r < TAPE_ROWS; r++)
        for (int s = 0; s < 2; s++) {
            lineState[r][s] = LINE_EMPTY;
            lineText[r][s][0] = '\0';
        }
}
