// A circle of three folders, which include-check must refuse.
#pragma once
#include "basket/sepet.h"
