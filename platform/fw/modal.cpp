// The modal driver's script: the queue of answers and the record of what was shown.
#include "platform/fw/modal.h"

#include <deque>

namespace fw {

namespace {

// One instance serves the whole process. ModalScript has no data members of its own, so its
// methods, the driver functions and ModalScope meet only here.
struct ScriptState {
    bool active = false;
    // A deque, because answer() hands out a reference to its last element: queuing further answers
    // at the back leaves that reference valid, which a vector would not promise.
    std::deque<ModalAnswer> queue;
    std::vector<ModalRecord> shown;
    std::vector<std::string> faults;
    // Counted by ModalScope whether or not a script is active, so starting, clearing and ending a
    // script leave it alone.
    int depth = 0;
};

ScriptState& state()
{
    // Built on first use, so it exists even when code running before main asks for it.
    static ScriptState s;
    return s;
}

// Names a request in fault texts and skips empty parts: a Dialog named y_skalierung without a
// title becomes: dialog "y_skalierung".
std::string describe(ModalKind kind, std::string_view name, std::string_view title)
{
    std::string d = ModalKindName(kind);
    if (!name.empty())
        d += " \"" + std::string(name) + "\"";
    if (!title.empty())
        d += " titled \"" + std::string(title) + "\"";
    return d;
}

}  // namespace

const char* ModalKindName(ModalKind k)
{
    switch (k) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::Dialog: return "dialog";
    case ModalKind::PrintDialog: return "print dialog";
    case ModalKind::PrintSetup: return "printer set-up dialog";
    case ModalKind::FontDialog: return "font dialog";
    case ModalKind::Meter: return "progress dialog";
    }
    return "modal request";
}

const ControlRecord* ModalRecord::control(int id) const
{
    // The first control with the id wins. The pointer leads into this record and is good only as
    // long as its control list is unchanged.
    for (auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

ModalAnswer& ModalAnswer::press(int id)
{
    // The braces fill ModalStep in the order of its fields (op, id, text, position, on, call),
    // here and in the methods below; reordering the struct means changing them all.
    steps_.push_back({ModalStep::Op::Press, id, {}, 0, false, {}});
    return *this;
}

ModalAnswer& ModalAnswer::press(std::string caption)
{
    steps_.push_back({ModalStep::Op::PressText, 0, std::move(caption), 0, false, {}});
    return *this;
}

ModalAnswer& ModalAnswer::set(int id, std::string text)
{
    steps_.push_back({ModalStep::Op::Set, id, std::move(text), 0, false, {}});
    return *this;
}

ModalAnswer& ModalAnswer::select(int id, int position)
{
    steps_.push_back({ModalStep::Op::Select, id, {}, position, false, {}});
    return *this;
}

ModalAnswer& ModalAnswer::check(int id, bool on)
{
    steps_.push_back({ModalStep::Op::Check, id, {}, 0, on, {}});
    return *this;
}

ModalAnswer& ModalAnswer::close()
{
    steps_.push_back({ModalStep::Op::Close, 0, {}, 0, false, {}});
    return *this;
}

ModalAnswer& ModalAnswer::call(std::function<void()> fn)
{
    steps_.push_back({ModalStep::Op::Call, 0, {}, 0, false, std::move(fn)});
    return *this;
}

ModalAnswer& ModalAnswer::file(std::string name)
{
    file_ = std::move(name);
    // Tells file(""), which cancels, from an answer that names no file at all.
    hasFile_ = true;
    return *this;
}

ModalScript::ModalScript()
{
    ScriptState& s = state();
    // Checked before anything is changed. A constructor that throws gets no destructor call, so
    // the outer script keeps its queue and records and stays active.
    if (s.active)
        throw ModalScriptError("modal scripts do not nest");
    s.active = true;
    s.queue.clear();
    s.shown.clear();
    s.faults.clear();
}

ModalScript::~ModalScript()
{
    ScriptState& s = state();
    s.active = false;
    s.queue.clear();
    s.shown.clear();
    s.faults.clear();
}

ModalAnswer& ModalScript::answer(std::string_view expectedName)
{
    ModalAnswer a;
    a.expected_ = std::string(expectedName);
    state().queue.push_back(std::move(a));
    // The reference points into the queue and ends when the request takes the answer, so finish
    // the chain of steps before running the command.
    return state().queue.back();
}

const std::vector<ModalRecord>& ModalScript::shown() const { return state().shown; }

const ModalRecord& ModalScript::shown(std::size_t i) const
{
    auto& v = state().shown;
    // The message counts from 1: shown(2) after a single request reports that only 1 was made, not
    // 3.
    if (i >= v.size())
        throw ModalScriptError("only " + std::to_string(v.size()) + " modal requests were made, not " +
                               std::to_string(i + 1));
    return v[i];
}

const ModalRecord& ModalScript::last() const
{
    auto& v = state().shown;
    if (v.empty())
        throw ModalScriptError("no modal request was made");
    return v.back();
}

std::size_t ModalScript::unused() const { return state().queue.size(); }
const std::vector<std::string>& ModalScript::faults() const { return state().faults; }

void ModalScript::clear()
{
    state().queue.clear();
    state().shown.clear();
    state().faults.clear();
}

bool ModalScripted() { return state().active; }

void ModalFault(const std::string& what)
{
    // Without an active script there is no list to keep the text in, and only the exception
    // remains.
    if (state().active)
        state().faults.push_back(what);
    throw ModalScriptError(what);
}

ModalTicket TakeModalAnswer(ModalKind kind, std::string_view name, std::string_view title)
{
    ScriptState& s = state();
    if (s.queue.empty())
        ModalFault("no scripted answer for the " + describe(kind, name, title));
    // The answer leaves the queue before its name is checked, so a mismatch uses it up and adds no
    // record. ModalFault does not return, so front() is never reached on an empty queue.
    ModalAnswer a = std::move(s.queue.front());
    s.queue.pop_front();
    if (!a.expectedName().empty() && a.expectedName() != name && a.expectedName() != title)
        ModalFault("the answer for \"" + a.expectedName() + "\" met the " + describe(kind, name, title));
    ModalRecord placeholder;
    placeholder.kind = kind;
    placeholder.name = std::string(name);
    placeholder.title = std::string(title);
    // Reserves the place now, because an inner request finishes first: an outer dialog gets slot
    // 0, the one it opens slot 1, and RecordModal fills 1 before 0.
    s.shown.push_back(std::move(placeholder));
    return {std::move(a), s.shown.size() - 1};
}

void RecordModal(std::size_t slot, ModalRecord r)
{
    ScriptState& s = state();
    // The script may have ended or been cleared while the request was open; its slot is then gone
    // and the record is dropped.
    if (!s.active || slot >= s.shown.size())
        return;
    s.shown[slot] = std::move(r);
}

int ModalDepth() { return state().depth; }

ModalScope::ModalScope() { ++state().depth; }
ModalScope::~ModalScope() { --state().depth; }

}  // namespace fw
