// Field editing: the one active field of the running form (ui/forms).
//
// FieldActivate copies the field's value into the edit buffer, binds the
// editing keys and the field type's character class, and shows the field
// in its active colour; typing works in overwrite or insert mode (Ins,
// kept for the whole run) and advances automatically; a text longer than
// the field slides sideways. Leaving a field (FieldGoto) stores the edited
// text into its data, runs fieldLeaveHook and redraws it; a null link ends
// the form with formExitKey 0. Toggle and choice fields are offered as
// pop-up menus.
// curField names the field being edited, and the last one edited after
// its form has ended, so screens can end a form and run it again there.
#ifndef SPW_UI_EDITFLD_H
#define SPW_UI_EDITFLD_H

#include <cstdint>

struct Field;

extern Field *curField;       // field being edited / last edited
extern char *fieldString;     // its edit buffer (null when none)
extern int16_t fieldPos;      // edit position, 0-based
extern uint8_t insertMode;    // 1 insert, 0 overwrite
extern int16_t editCursor;    // CURSOR_NORMAL or CURSOR_SOLID
extern uint8_t fieldChanged;  // buffer changed since last shown
extern uint8_t fieldMenuOpen; // toggle/choice menu of curField is open
// Run with the field just left, after its value is stored and before it is
// redrawn, so a screen can put the value in the form it keeps; null when
// none. The screen that sets it clears it when it ends.
extern void (*fieldLeaveHook)(Field *field);

// Key strings of the character classes and the editing keys.
extern const char textKeys[];
extern const char decKeys[];
extern const char hexKeys[];
extern const char editKeys[];
extern const char toggleKeys[];

void FieldActivate(Field *field);
void FieldGoto(Field *next);   // leave curField, then activate next (or only leave)
void FieldEnd();               // unbind keys, close a menu still open (FormExit)
void FieldKey(int16_t key);    // handler of editKeys
void FieldChar(int16_t key);   // handler of the character classes
void FieldMenuKey(int16_t key); // handler of toggleKeys while a toggle menu is open
void FieldMenuDone(int16_t item); // pick function of the toggle and choice menus

#endif
