// The main menu: the program's outer loop.
#ifndef SPW_SHELL_MAINMENU_H
#define SPW_SHELL_MAINMENU_H

#include <cstdint>

extern const char *mainMenuItems[9];
extern int16_t mainMenuItem;   // item the menu opens on (1-9)
extern uint8_t mainMenuDone;
extern uint8_t quitRequested;
extern uint8_t sampleLoaded;   // the database in memory came from "SAMPLE.MUS"

void MainMenu();
void MainMenuPicked(int16_t item);

#endif
