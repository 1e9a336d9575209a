// The C interface as a careless or hostile host calls it: the input is a script of
// calls, each given handles picked from everything the script made so far (live ones,
// destroyed ones, borrowed ones whose owner is gone, handles of the wrong kind), null
// or a made-up value, and nodes that are in the tree, deleted or made up. A model of
// which handles and nodes are alive says what every call must give: KOVRA_ERROR_HANDLE
// exactly for a handle that names no live object of its kind, KOVRA_ERROR_ARGUMENT for a
// node that is not in the tree, and a message exactly when the call failed. Picks from
// packed values and through parsed values give what the pick from their text gives.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "kovra/kovra_c.h"
#include "round_trip.h"

namespace {

using kovra::fuzz::ByteReader;
using kovra::fuzz::Check;

enum Kind { kFile, kTable, kRegistry, kComponent, kRule, kCondition, kTree, kItem, kValues, kParsed, kKinds };

struct Object {
    void* handle;
    Kind kind;
    bool live;
    int owner;  // the object it is borrowed from; -1 for the script's own
};

struct Node {
    int tree;
    kovra_node value;
    kovra_node parent;
    bool live;
};

// A handle as passed, and whether the library must take it as one of the kind asked.
struct Pick {
    void* handle;
    bool valid;
    int object;  // -1 for null or a made-up value
};

class Script {
public:
    explicit Script(ByteReader& in) : m_in(in) {}

    ~Script()
    {
        // What is still alive is freed, so that a leak is a leak of the library's.
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].live && m_objects[i].owner < 0) {
                Destroy(static_cast<int>(i));
            }
        }
    }

    void Step();

private:
    Pick PickHandle(Kind kind)
    {
        const int how = m_in.Below(8);
        if (how == 0) {
            return Pick{nullptr, false, -1};
        }
        if (how == 1 || m_objects.empty()) {
            // A made-up value: any word, or one a little off a real handle.
            std::uint64_t word = m_in.Word();
            if (!m_objects.empty() && (word & 1)) {
                word = reinterpret_cast<std::uintptr_t>(m_objects[word % m_objects.size()].handle) + (word >> 56);
            }
            return Named(reinterpret_cast<void*>(static_cast<std::uintptr_t>(word)), kind);
        }
        return Named(m_objects[static_cast<std::size_t>(m_in.Below(static_cast<int>(m_objects.size())))].handle, kind);
    }

    // The handle with the live object of that kind it names, if any: a borrowed handle
    // asked for twice is the same value, and a made-up one may hit a real one.
    Pick Named(void* handle, Kind kind) const
    {
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            const Object& object = m_objects[i];
            if (object.live && object.kind == kind && object.handle == handle) {
                return Pick{handle, true, static_cast<int>(i)};
            }
        }
        return Pick{handle, false, -1};
    }

    int Add(void* handle, Kind kind, int owner)
    {
        m_objects.push_back(Object{handle, kind, true, owner});
        return static_cast<int>(m_objects.size()) - 1;
    }

    // A new object of the script's own, when the call that made it worked. Taken by
    // reference: the call writes the handle before this reads it.
    template <class CHandle>
    void Made(kovra_result result, CHandle* const& handle, Kind kind)
    {
        if (result == KOVRA_OK) {
            Add(handle, kind, -1);
        }
    }

    // An object borrowed from owner, when the call that gave it worked; the call is
    // checked against the owner's handle.
    template <class CHandle>
    void Borrowed(kovra_result result, CHandle* const& handle, Kind kind, const Pick& owner)
    {
        Expect(result, owner.valid);
        if (result == KOVRA_OK) {
            Add(handle, kind, owner.object);
        }
    }

    // The object and everything borrowed from it die (nodes die with their tree).
    void Kill(int index)
    {
        std::vector<int> dying{index};
        while (!dying.empty()) {
            const int at = dying.back();
            dying.pop_back();
            m_objects[static_cast<std::size_t>(at)].live = false;
            for (Node& node : m_nodes) {
                node.live = node.live && node.tree != at;
            }
            for (std::size_t i = 0; i < m_objects.size(); ++i) {
                if (m_objects[i].live && m_objects[i].owner == at) {
                    dying.push_back(static_cast<int>(i));
                }
            }
        }
    }

    void KillBorrowedFrom(int index)
    {
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].live && m_objects[i].owner == index) {
                Kill(static_cast<int>(i));
            }
        }
    }

    // The destroy function of the kind, called with any handle; KOVRA_ERROR_HANDLE
    // unasked for the borrowed kinds, which have none.
    static kovra_result DestroyAs(Kind kind, void* h)
    {
        switch (kind) {
        case kFile:
            return kovra_table_file_destroy(static_cast<kovra_table_file*>(h));
        case kTable:
            return kovra_table_destroy(static_cast<kovra_table*>(h));
        case kRegistry:
            return kovra_registry_destroy(static_cast<kovra_registry*>(h));
        case kCondition:
            return kovra_condition_destroy(static_cast<kovra_condition*>(h));
        case kTree:
            return kovra_tree_destroy(static_cast<kovra_tree*>(h));
        case kItem:
            return kovra_tree_item_destroy(static_cast<kovra_tree_item*>(h));
        case kValues:
            return kovra_values_destroy(static_cast<kovra_values*>(h));
        case kParsed:
            return kovra_parsed_values_destroy(static_cast<kovra_parsed_values*>(h));
        default:
            return KOVRA_ERROR_HANDLE;
        }
    }

    void Destroy(int index)
    {
        const Object& object = m_objects[static_cast<std::size_t>(index)];
        if (DestroyAs(object.kind, object.handle) == KOVRA_OK) {
            Kill(index);
        }
    }

    // A node of the tree: one it holds, one it held, 0 or a made-up value; valid when
    // the tree holds it now.
    kovra_node PickNode(int tree, bool& valid)
    {
        kovra_node node = 0;
        const int how = m_in.Below(4);
        if (how == 0 && !m_nodes.empty()) {
            node = m_nodes[static_cast<std::size_t>(m_in.Below(static_cast<int>(m_nodes.size())))].value;
        } else if (how == 1) {
            node = m_in.Word();
        }
        valid = false;
        for (const Node& known : m_nodes) {
            valid = valid || (known.live && known.tree == tree && known.value == node);
        }
        return node;
    }

    void KillSubtree(int tree, kovra_node top)
    {
        std::vector<kovra_node> dying{top};
        while (!dying.empty()) {
            const kovra_node at = dying.back();
            dying.pop_back();
            for (Node& node : m_nodes) {
                if (node.live && node.tree == tree && (node.value == at || node.parent == at)) {
                    node.live = false;
                    if (node.value != at) {
                        dying.push_back(node.value);
                    }
                }
            }
        }
    }

    // A packing of names and values from the input: its texts split where the input has
    // '|', a size within the bytes it holds, and any count.
    void PackedFromInput(std::string& packed, int& size, int& count)
    {
        packed = m_in.Text();
        for (char& c : packed) {
            c = c == '|' ? '\0' : c;
        }
        const int cut = packed.empty() ? 0 : m_in.Below(2);
        size = static_cast<int>(packed.size()) - cut;
        count = m_in.Below(4);
    }

    // A checked pick agrees with kovra_component_get_file_checked for the same text.
    static void ExpectCheckedPick(kovra_component* component, const char* text, const char* file, int status,
                                  int doubtful)
    {
        const char* expected = nullptr;
        int expectedStatus = -1;
        int expectedDoubt = -1;
        Check(kovra_component_get_file_checked(component, text, &expected, &expectedStatus, &expectedDoubt) ==
                  KOVRA_OK,
              "a checked pick of a live component refused");
        Check(file == expected && status == expectedStatus && doubtful == expectedDoubt,
              "a pick from packed or parsed values unlike the pick from their text");
    }

    // The rules every call keeps, given whether its handles were valid.
    static void Expect(kovra_result result, bool handlesValid)
    {
        Check((result == KOVRA_ERROR_HANDLE) == !handlesValid,
              handlesValid ? "a live handle refused" : "a dead, forged or wrong-kind handle taken");
        Check((result == KOVRA_OK) == (*kovra_last_error() == '\0'), "a message that does not match the result");
    }

    ByteReader& m_in;
    std::vector<Object> m_objects;
    std::vector<Node> m_nodes;
    std::string m_text;
};

void Script::Step()
{
    m_text = m_in.Text();
    const char* text = m_text.c_str();
    switch (m_in.Below(24)) {
    case 0: {
        kovra_table_file* file = nullptr;
        Made(kovra_table_file_new(&file), file, kFile);
        break;
    }
    case 1: {
        kovra_registry* registry = nullptr;
        Made(kovra_registry_new(&registry), registry, kRegistry);
        break;
    }
    case 2: {
        kovra_tree* tree = nullptr;
        Made(kovra_tree_new(&tree), tree, kTree);
        break;
    }
    case 3: {
        kovra_tree_item* item = nullptr;
        Made(kovra_tree_item_new(m_in.Below(4), text, text, nullptr, &item), item, kItem);
        break;
    }
    case 4: {
        kovra_condition* condition = nullptr;
        Made(kovra_condition_new(text, &condition), condition, kCondition);
        break;
    }
    case 5: {
        kovra_table* table = nullptr;
        Made(kovra_table_new(text, &table), table, kTable);
        break;
    }
    case 6: {
        // Destroys whatever the pick names, as the function for its kind; a borrowed or
        // dead one must be refused.
        const Kind kind = static_cast<Kind>(m_in.Below(kKinds));
        const Pick pick = PickHandle(kind);
        const bool owned = pick.valid && m_objects[static_cast<std::size_t>(pick.object)].owner < 0;
        if (kind == kComponent || kind == kRule) {
            return;  // borrowed kinds have no destroy of their own
        }
        const kovra_result result = DestroyAs(kind, pick.handle);
        Check(result != KOVRA_ERROR_HANDLE || !pick.valid, "a live handle refused by its destroy");
        Check(result != KOVRA_OK || owned, "a borrowed, dead or forged handle destroyed");
        if (result == KOVRA_OK) {
            Kill(pick.object);
        }
        break;
    }
    case 7: {
        const Pick file = PickHandle(kFile);
        kovra_table* table = nullptr;
        Borrowed(kovra_table_file_add_table(static_cast<kovra_table_file*>(file.handle), text, m_in.Below(2), &table),
                 table, kTable, file);
        break;
    }
    case 8: {
        const Pick file = PickHandle(kFile);
        const kovra_result result = kovra_table_file_close(static_cast<kovra_table_file*>(file.handle), 0);
        Expect(result, file.valid);
        if (result == KOVRA_OK) {
            KillBorrowedFrom(file.object);
        }
        break;
    }
    case 9: {
        const Pick table = PickHandle(kTable);
        Expect(kovra_table_add_row(static_cast<kovra_table*>(table.handle), text), table.valid);
        break;
    }
    case 10: {
        const Pick table = PickHandle(kTable);
        const int row = m_in.Below(8) - 1;
        const int col = m_in.Below(8) - 1;
        const kovra_result result = kovra_table_set_field(static_cast<kovra_table*>(table.handle), row, col, text);
        Expect(result, table.valid);
        const char* field = nullptr;
        Expect(kovra_table_field(static_cast<kovra_table*>(table.handle), row, col, &field), table.valid);
        break;
    }
    case 11: {
        const Pick registry = PickHandle(kRegistry);
        kovra_component* component = nullptr;
        Borrowed(kovra_registry_add_component(static_cast<kovra_registry*>(registry.handle), text, &component),
                 component, kComponent, registry);
        break;
    }
    case 12: {
        const Pick component = PickHandle(kComponent);
        kovra_rule* rule = nullptr;
        Borrowed(kovra_component_insert_rule(static_cast<kovra_component*>(component.handle), "r.dwg", text, nullptr,
                                             &rule),
                 rule, kRule, component);
        break;
    }
    case 13: {
        const Pick rule = PickHandle(kRule);
        kovra_condition* condition = nullptr;
        Borrowed(kovra_rule_condition(static_cast<kovra_rule*>(rule.handle), &condition), condition, kCondition, rule);
        break;
    }
    case 14: {
        const Pick condition = PickHandle(kCondition);
        double value = 0.0;
        Expect(kovra_condition_result(static_cast<kovra_condition*>(condition.handle), text, &value),
               condition.valid);
        break;
    }
    case 15: {
        const Pick component = PickHandle(kComponent);
        const kovra_result result = kovra_component_delete_all_rules(static_cast<kovra_component*>(component.handle));
        Expect(result, component.valid);
        if (result == KOVRA_OK) {
            KillBorrowedFrom(component.object);
        }
        break;
    }
    case 16: {
        const Pick tree = PickHandle(kTree);
        const Pick item = PickHandle(kItem);
        bool parentValid = false;
        const kovra_node parent = m_in.Below(2) ? 0 : PickNode(tree.object, parentValid);
        kovra_node node = 0;
        const kovra_result result = kovra_tree_insert(static_cast<kovra_tree*>(tree.handle),
                                                      static_cast<kovra_tree_item*>(item.handle), parent,
                                                      KOVRA_TREE_LAST, &node);
        Expect(result, tree.valid && item.valid);
        if (tree.valid && item.valid) {
            Check((result == KOVRA_ERROR_ARGUMENT) == (parent != 0 && !parentValid), "a parent taken or refused wrongly");
        }
        if (result == KOVRA_OK) {
            Check(node != 0, "an inserted node without a handle");
            m_nodes.push_back(Node{tree.object, node, parent, true});
        }
        break;
    }
    case 17: {
        const Pick tree = PickHandle(kTree);
        bool valid = false;
        const kovra_node node = PickNode(tree.object, valid);
        const kovra_result result = kovra_tree_delete(static_cast<kovra_tree*>(tree.handle), node);
        Expect(result, tree.valid);
        if (result == KOVRA_OK && tree.valid && valid) {
            KillSubtree(tree.object, node);
        }
        break;
    }
    case 18: {
        const Pick tree = PickHandle(kTree);
        bool valid = false;
        const kovra_node node = PickNode(tree.object, valid);
        kovra_node parent = 0;
        const kovra_result result = kovra_tree_parent(static_cast<kovra_tree*>(tree.handle), node, &parent);
        Expect(result, tree.valid);
        if (tree.valid) {
            Check((result == KOVRA_ERROR_ARGUMENT) == !valid, "a node taken or refused wrongly");
        }
        break;
    }
    case 19: {
        kovra_values* values = nullptr;
        Made(kovra_values_new(&values), values, kValues);
        break;
    }
    case 20: {
        kovra_parsed_values* values = nullptr;
        Made(kovra_parsed_values_new(m_in.Below(4) ? text : nullptr, &values), values, kParsed);
        break;
    }
    case 21: {
        const Pick values = PickHandle(kValues);
        std::string packed;
        int size = 0;
        int count = 0;
        PackedFromInput(packed, size, count);
        const kovra_result result =
            kovra_values_set_packed(static_cast<kovra_values*>(values.handle), packed.data(), size, count);
        Expect(result, values.valid);
        Check(result == KOVRA_OK || result == KOVRA_ERROR_ARGUMENT || result == KOVRA_ERROR_HANDLE,
              "a packing neither taken nor refused");
        const char* composed = nullptr;
        if (result == KOVRA_ERROR_ARGUMENT) {
            Check(kovra_values_text(static_cast<kovra_values*>(values.handle), &composed) == KOVRA_OK &&
                      *composed == '\0',
                  "a refused packing left something in the builder");
        }
        break;
    }
    case 22: {
        const Pick component = PickHandle(kComponent);
        const Pick values = PickHandle(kValues);
        std::string packed;
        int size = 0;
        int count = 0;
        PackedFromInput(packed, size, count);
        const char* file = nullptr;
        int status = -1;
        int doubtful = -1;
        auto* picked = static_cast<kovra_component*>(component.handle);
        auto* builder = static_cast<kovra_values*>(values.handle);
        const kovra_result result =
            kovra_component_pick_packed(picked, builder, packed.data(), size, count, &file, &status, &doubtful);
        Expect(result, component.valid && values.valid);
        if (result == KOVRA_OK) {
            const char* composed = nullptr;
            Check(kovra_values_text(builder, &composed) == KOVRA_OK, "a builder picked from gives no text");
            ExpectCheckedPick(picked, composed, file, status, doubtful);
        }
        break;
    }
    case 23: {
        const Pick component = PickHandle(kComponent);
        const Pick values = PickHandle(kParsed);
        const char* file = nullptr;
        int status = -1;
        int doubtful = -1;
        auto* picked = static_cast<kovra_component*>(component.handle);
        auto* parsed = static_cast<kovra_parsed_values*>(values.handle);
        const kovra_result result = kovra_component_pick_file_checked(picked, parsed, &file, &status, &doubtful);
        Expect(result, component.valid && values.valid);
        if (result == KOVRA_OK) {
            const char* read = nullptr;
            Check(kovra_parsed_values_text(parsed, &read) == KOVRA_OK, "parsed values picked through give no text");
            ExpectCheckedPick(picked, read, file, status, doubtful);
        }
        break;
    }
    default: {
        const Pick item = PickHandle(kItem);
        Expect(kovra_tree_item_set_key(static_cast<kovra_tree_item*>(item.handle), text), item.valid);
        const char* key = nullptr;
        const kovra_result result = kovra_tree_item_key(static_cast<kovra_tree_item*>(item.handle), &key);
        Expect(result, item.valid);
        Check(result != KOVRA_OK || (key != nullptr && m_text == key), "an item key not kept as set");
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    Script script(in);
    for (int steps = 0; steps < 200 && !in.AtEnd(); ++steps) {
        script.Step();
    }
    return 0;
}
