// The administrative commands of the command line: each runs against the database and the program ends.
#pragma once

#include <optional>

namespace srv {
struct CommandLine;
}
namespace store {
class Store;
}

namespace admin {

// Runs the administrative commands the command line asks for (dealers, users, workstation bindings,
// ending sessions, cargo companies' tracking addresses, releasing or applying requests, the
// announcements and opening advertisements, the outbox listing), printing what each did. Answers the
// program's exit code when one ran (1 after a refused command, its reason on standard error),
// std::nullopt when none was asked for and the server is to start.
std::optional<int> runCommands(store::Store& store, const srv::CommandLine& cl);

} // namespace admin
