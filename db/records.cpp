// Media texts and the user-field definitions.
#include "db/records.h"

#include <cstring>

#include "db/recbytes.h"

// Converts the user-field definitions between the plain struct in memory and their fixed 392-byte
// block. Both converters move one pointer through the block in the same field order, so a change
// to one must be mirrored in the other or every later field shifts.
const char *const mediaName[MEDIA_CNT] = {"CD", "LP", "Cassette", "DAT", "45", "3\" CD"};

UserFieldDefs userFields;

void UserFieldsToBytes(const UserFieldDefs *uf, uint8_t out[USER_FIELD_DEFS_SIZE])
{
    uint8_t *p = out;
    // The full 21 bytes are copied, so whatever stands behind a name's terminator goes into the
    // block as well. The four names take 84 bytes, which puts the first count at offset 84.
    for (int k = 0; k < 4; k++, p += USER_FIELD_NAME_SIZE) memcpy(p, uf->fieldName[k], USER_FIELD_NAME_SIZE);
    for (int k = 0; k < 2; k++, p += 2) WrI16(p, uf->menuChoiceCnt[k]);
    for (int k = 0; k < 2; k++, p += 2) WrI16(p, uf->charFieldUsed[k]);
    for (int k = 0; k < 2; k++)
        for (int c = 0; c < USER_MENU_CHOICES; c++, p += USER_CHOICE_SIZE)
            memcpy(p, uf->menuChoice[k][c], USER_CHOICE_SIZE);
}

void UserFieldsFromBytes(UserFieldDefs *uf, const uint8_t in[USER_FIELD_DEFS_SIZE])
{
    const uint8_t *p = in;
    for (int k = 0; k < 4; k++, p += USER_FIELD_NAME_SIZE) memcpy(uf->fieldName[k], p, USER_FIELD_NAME_SIZE);
    for (int k = 0; k < 2; k++, p += 2) uf->menuChoiceCnt[k] = RdI16(p);
    for (int k = 0; k < 2; k++, p += 2) uf->charFieldUsed[k] = RdI16(p);
    for (int k = 0; k < 2; k++)
        for (int c = 0; c < USER_MENU_CHOICES; c++, p += USER_CHOICE_SIZE)
            memcpy(uf->menuChoice[k][c], p, USER_CHOICE_SIZE);
    // A damaged block must not leave a text without its terminator.
    for (int k = 0; k < 4; k++) uf->fieldName[k][USER_FIELD_NAME_SIZE - 1] = 0;
    for (int k = 0; k < 2; k++)
        for (int c = 0; c < USER_MENU_CHOICES; c++) uf->menuChoice[k][c][USER_CHOICE_SIZE - 1] = 0;
}
