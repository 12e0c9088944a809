// The action a thread works for.
#include "kit/ui/actionscope.h"

#include <atomic>
#include <utility>

namespace kit {

// An action's worker and its continuation may read it from two threads.
struct ActionState {
    std::atomic<ActionScope::Outage> outage{ActionScope::Outage::None};
    std::atomic<int> mark{-1};
};

namespace {
thread_local std::shared_ptr<ActionState> current_;
} // namespace

ActionScope::ActionScope() : d_(std::make_shared<ActionState>()) {}

ActionScope ActionScope::current() { return ActionScope(current_); }

ActionScope::Outage ActionScope::outage() const { return d_ ? d_->outage.load() : Outage::None; }

void ActionScope::setOutage(Outage o)
{
    if (d_)
        d_->outage = o;
}

int ActionScope::mark() const { return d_ ? d_->mark.load() : -1; }

void ActionScope::setMark(int m)
{
    if (d_)
        d_->mark = m;
}

ActionScope::Enter::Enter(const ActionScope& scope) : previous_(std::exchange(current_, scope.d_)) {}

ActionScope::Enter::~Enter() { current_ = std::move(previous_); }

} // namespace kit
