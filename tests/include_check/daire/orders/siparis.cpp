#include "catalogue/urun.h"
