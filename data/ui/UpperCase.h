#pragma once
// Edits whose text is entered in upper case (enterUpperCase, data/ui/Utils.h).
#include "data/ui/Utils.h"
