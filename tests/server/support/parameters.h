// An operation's parameters written as the client's proxy sends them, for tests and benchmarks that
// call the server by operation name.
#pragma once

#include "records.h"
#include "wire.h"

#include <QString>

#include <string>
#include <variant>
#include <vector>

namespace srvtest {

using Parameter = std::variant<int, double, QString, TSonucBilgisi>;

inline std::string parameters(const std::vector<Parameter>& values)
{
    wire::MessageWriter w("_parameters");
    for (const Parameter& v : values) {
        if (const int* i = std::get_if<int>(&v))
            w.integer(*i);
        else if (const double* d = std::get_if<double>(&v))
            w.real(*d);
        else if (const QString* t = std::get_if<QString>(&v))
            w.text(*t);
        else
            w.record(&std::get<TSonucBilgisi>(v));
    }
    return w.finish();
}

} // namespace srvtest
