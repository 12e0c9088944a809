// The user action or background run that the code on a thread works for, so that a server out of
// reach is told to the user once per action and not once per call the action makes.
#pragma once

#include <memory>
#include <utility>

namespace kit {

struct ActionState;

// Every event handler run through kit::handler / kit::runReported is an action of its own; a
// background run makes its own and enters it on its worker. Copies share one action.
class ActionScope {
public:
    // What the action found out about the server: nothing yet, out of reach and the user was told,
    // or out of reach without a word (someone else's messages were telling it meanwhile).
    enum class Outage { None, Told, Quiet };

    ActionScope(); // a new action

    // The action entered last on this thread and not left yet; a null scope outside any.
    static ActionScope current();
    bool isNull() const { return !d_; }

    Outage outage() const;
    void setOutage(Outage o);
    bool outOfReach() const { return outage() != Outage::None; }

    // A number the program stamps on a background run when it is started (-1: none), to compare
    // later with what happened since.
    int mark() const;
    void setMark(int m);

    // Makes an action current on this thread for its own lifetime; the previous one comes back after.
    class Enter {
    public:
        explicit Enter(const ActionScope& scope);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;

    private:
        std::shared_ptr<ActionState> previous_;
    };

private:
    explicit ActionScope(std::shared_ptr<ActionState> d) : d_(std::move(d)) {}
    std::shared_ptr<ActionState> d_;
};

} // namespace kit
