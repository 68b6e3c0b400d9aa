// GDB's variable objects behind the watch and local windows' nodes: one object per node's key, made at
// the node's first fetch (a top item from its expression, a child by listing its parent's children a
// page at a time), in the node's format, and kept up to date by one "-var-update" for all of them. The
// objects live as long as GDB's process; a key that is gone loses its object at the next update.
#pragma once

#include "components/target/watch/WatchValues.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// Every object goes (-var-delete); they are made again at the next fetch. A load, a reset and the
// session's end call it too.
void ForgetVariableObjects();

// A batch of fetches (the window's KWRAMMON /CACHEON .. /CACHEOFF): the first fetch of a batch brings
// every object up to date at once, the others read what it brought. A fetch waits for GDB with the
// studio's messages running, so a viewer may refresh inside it: a batch opened and closed there joins
// the batch around it, whose update then still comes once.
class CWatchBatch {
public:
    static void Open();
    static void Close();
    static bool IsOpen();
    // Whether the fetch is the one to bring the objects up to date (each fetch outside a batch, the first
    // of a batch); it calls UpdateDone() once they are.
    static bool FirstUpdate();
    static void UpdateDone();
    // Whether the batch's update is waiting for GDB's answer: the objects still hold the last stop's values.
    static bool Updating();
    // Whether the batch (or, outside one, the fetch) still has to read the board while it runs; asking
    // marks it done for the batch.
    static bool FirstLiveRead();

    // Held by every fetch while it runs: what opens inside one is nested in it.
    class CFetching {
    public:
        CFetching();
        ~CFetching();
        CFetching(const CFetching&) = delete;
        CFetching& operator=(const CFetching&) = delete;
    };
};

// A node as the component knows it.
struct KWVarNode {
    std::string object;     // GDB's name; empty for a local the frame's list gave a value to
    int32_t top = 0;        // the top item's key (its own for a top item)
    KWWatchWindow window = KWWatchWindow::Watch;
    std::string expression; // a top item's: what its object was made of
    std::string format = "natural";
    std::string frameValue; // a local's value in GDB's natural format, from the frame's list
    KWNodeRecord record;
    bool addressAsked = false;
    std::pair<int64_t, int64_t> updated{0, 0}; // the children GDB keeps up to date
    int64_t childKeysOfCount = -1;             // the child count the node's child keys were made for
};

class CVarObjects {
public:
    static CVarObjects& Instance();

    // Brings every object up to date with one "-var-update --all-values *" (none when there are no
    // objects), the objects of keys that are gone deleted first. The target is stopped.
    void Update();
    // The node of key (a top item, or a child key "C<n>" of a node), its object made or put in the
    // format its item and window ask for; null with the reason when GDB refused the expression's object
    // (the node then shows "???").
    const KWVarNode* Node(int32_t key, KWWatchWindow window);
    // The node's children from..to (to excluded, clamped to its child count and to 100): their keys
    // made or kept, the page listed when it is not up to date already. The keys in order.
    std::vector<int32_t> Children(int32_t key, int64_t from, int64_t to);
    // The window's radix changed: every object of its nodes without a radix of their own takes the new
    // format, in one exchange.
    void Reformat(KWWatchWindow window);
    // A local's value from the frame's list: the node needs no object while it is a scalar.
    void SetFrameValue(int32_t key, const std::string& type, const std::string& value);
    // The top item of the window whose object was made of expression; nothing when none is.
    const KWVarNode* ItemOf(KWWatchWindow window, const std::string& expression) const;
    // The node's object takes value (C); its value as GDB reads it after, else nothing with GDB's reason.
    std::optional<std::string> Assign(int32_t key, const std::string& value, std::string& error);
    // The nodes, to read their last values (the live read).
    const std::map<int32_t, KWVarNode>& Nodes() const { return m_nodes; }
    // Every object deleted.
    void Forget();

private:
    void Sweep(std::vector<std::string>& commands);
    void DropChildrenOf(int32_t key, bool deleteKeys);
    bool Create(int32_t key, KWWatchWindow window, KWVarNode& node);
    void ApplyFormat(KWVarNode& node, const std::string& format);
    std::string FormatFor(int32_t top, KWWatchWindow window) const;
    void ListChildren(int32_t key, KWVarNode& node, int64_t from, int64_t to, bool keepRange);
    void SameProcess();

    std::map<int32_t, KWVarNode> m_nodes; // by key
    std::map<std::string, int32_t> m_keys; // by object
    std::vector<std::string> m_doomed;    // objects to delete at the next exchange
    int m_gdb = 0;
    uint64_t m_serial = 0;
};

// The view options of each window, as its mode command last set them while the component is on the bus.
KWViewOptions& ViewOptions(KWWatchWindow window);

} // namespace kwtarget
