#pragma once
#include "orders/siparis.h"
