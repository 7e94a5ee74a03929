#include "support/tmux.h"
#include "helptext/helpblock.h"
