// #include "shell/startup.h" in a comment is not an include
#include "store/other.h"
