// The bound every stored line quantity keeps.
#pragma once

#include <cmath>

namespace store {

// The largest quantity a line may carry: what a 32-bit integer column holds. Far beyond it a quantity
// would swallow whole units when the products' ordered totals (ALINANSIPARIS) add it and take it away.
constexpr double kMaxQuantity = 2147483647.0;

// A finite quantity no larger than kMaxQuantity; the lower bound is each operation's own.
inline bool isQuantity(double q) { return std::isfinite(q) && q <= kMaxQuantity; }

} // namespace store
