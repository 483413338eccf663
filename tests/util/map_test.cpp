// The int map: red-black insertion, replacement, lookup and marking.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "util/util.h"

namespace {

// Deriving from Object lets the map's values be marked and swept by the collector; m_new sets id
// and returns this, so creation and setup fit in one expression.
class Item : public Object {
public:
    int id = 0;
    Item* m_new(int v) {
        id = v;
        return this;
    }
};
typedef c_IntMapT<Item> ItemMap;
typedef c_NodeT<Item> ItemNode;

Item* NewItem(int id) {
    return (new Item)->m_new(id);
}

// Checks the red-black rules and parent links; returns the black height.
int CheckSubtree(ItemNode* n, ItemNode* parent, int lo, int hi) {
    // A null child counts as one black leaf, so every path ends with a height of 1.
    if (!n) return 1;
    EXPECT_EQ(n->m_parent, parent);
    // lo and hi are exclusive bounds taken from the ancestors, so a duplicated or misplaced key
    // fails here.
    EXPECT_TRUE(n->m_key > lo && n->m_key < hi);
    // Colour -1 is red and 1 is black, as the balancing tests below show.
    if (n->m_color == -1) {
        EXPECT_FALSE(n->m_left && n->m_left->m_color == -1) << "red node " << n->m_key << " has a red child";
        EXPECT_FALSE(n->m_right && n->m_right->m_color == -1)
            << "red node " << n->m_key << " has a red child";
    }
    int left = CheckSubtree(n->m_left, n, lo, n->m_key);
    int right = CheckSubtree(n->m_right, n, n->m_key, hi);
    EXPECT_EQ(left, right) << "unequal black heights under " << n->m_key;
    // For the tree 2(1, 3) built below, the leaves return 1, each red child returns 1 and the
    // black root returns 2.
    return left + (n->m_color == 1 ? 1 : 0);
}

TEST(IntMap, InsertingOneTwoThreeBalancesAroundTwo) {
    ItemMap* map = (new ItemMap)->m_new();
    for (int k : {1, 2, 3})
        EXPECT_TRUE(map->p_Insert(k, NewItem(k)));
    ItemNode* root = map->m_root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_key, 2);
    EXPECT_EQ(root->m_color, 1);
    ASSERT_NE(root->m_left, nullptr);
    ASSERT_NE(root->m_right, nullptr);
    EXPECT_EQ(root->m_left->m_key, 1);
    EXPECT_EQ(root->m_left->m_color, -1);
    EXPECT_EQ(root->m_right->m_key, 3);
    EXPECT_EQ(root->m_right->m_color, -1);
    EXPECT_EQ(root->m_parent, nullptr);
}

TEST(IntMap, LoneRootStaysRedUntilTheNextInsertion) {
    ItemMap* map = (new ItemMap)->m_new();
    // A single insertion leaves the root red; only the rebalancing run by a later insertion
    // blackens it.
    map->p_Set(5, NewItem(5));
    EXPECT_EQ(map->m_root->m_color, -1);
    map->p_Set(3, NewItem(3));
    EXPECT_EQ(map->m_root->m_color, 1);
    EXPECT_EQ(map->m_root->m_left->m_key, 3);
}

TEST(IntMap, SettingAnExistingKeyReplacesItsValue) {
    ItemMap* map = (new ItemMap)->m_new();
    map->p_Set(7, NewItem(1));
    map->p_Set(9, NewItem(2));
    Item* replacement = NewItem(3);
    // p_Set returns false when the key was already present, and it swaps the value in that node
    // instead of adding a second node.
    EXPECT_FALSE(map->p_Set(7, replacement));
    EXPECT_EQ(map->p_FindNode(7)->m_value, replacement);
    int nodes = 0;
    for (ItemNode* n : {map->m_root, map->m_root->m_left, map->m_root->m_right})
        nodes += n ? 1 : 0;
    EXPECT_EQ(nodes, 2);
}

struct InsertOrder {
    const char* name;
    std::vector<int> keys;
};
class IntMapOrders : public testing::TestWithParam<InsertOrder> {};
TEST_P(IntMapOrders, StaysARedBlackTreeAndFindsEveryKey) {
    ItemMap* map = (new ItemMap)->m_new();
    for (int k : GetParam().keys)
        map->p_Insert(k, NewItem(k));
    // Every parameter row inserts more than one key, so the root has been through rebalancing and
    // must be black.
    EXPECT_EQ(map->m_root->m_color, 1);
    CheckSubtree(map->m_root, nullptr, INT_MIN, INT_MAX);
    for (int k : GetParam().keys) {
        ASSERT_TRUE(map->p_Contains(k));
        EXPECT_EQ(map->p_FindNode(k)->m_value->id, k);
    }
    EXPECT_FALSE(map->p_Contains(-1));
    // No table key is 1000000: the first three rows stay below 200 and the packed display keys all
    // lie above 41000000.
    EXPECT_EQ(map->p_FindNode(1000000), nullptr);
}
std::vector<int> Range(int n, int step, int mod) {
    std::vector<int> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back((i * step) % mod);
    return keys;
}
INSTANTIATE_TEST_SUITE_P(
    Table, IntMapOrders,
    testing::Values(InsertOrder{"Ascending", Range(200, 1, 1000)},
                    InsertOrder{"Descending", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
                    InsertOrder{"Scattered", Range(97, 37, 97)},
                    InsertOrder{"DisplayModeKeys",
                                {(640 << 16) | 480, (1920 << 16) | 1080, (800 << 16) | 600,
                                 (1280 << 16) | 720, (1024 << 16) | 768}}),
    [](const testing::TestParamInfo<InsertOrder>& info) { return std::string(info.param.name); });

TEST(IntMap, CompareIsPlainSubtraction) {
    ItemMap* map = (new ItemMap)->m_new();
    EXPECT_EQ(map->p_Compare(5, 3), 2);
    EXPECT_EQ(map->p_Compare(3, 5), -2);
    EXPECT_EQ(map->p_Compare(INT_MIN, 1), INT_MAX); // wraps like the machine's subtraction
}

// Roots for the marking test below.
ItemMap* g_map;
// Registered as a root callback, this lets the collector reach the map and, through it, every node
// and value.
void MarkMap() {
    gc_mark_q(g_map);
}

TEST(IntMap, TreeAndValuesSurviveCollectionThroughTheMap) {
    gc_register_roots(MarkMap);
    gc_assign(g_map, (new ItemMap)->m_new());
    for (int k = 0; k < 50; ++k)
        g_map->p_Insert(k, NewItem(k * 10));
    // Nothing refers to this map, so it should end up on the free list, which shows the sweep
    // really ran.
    new ItemMap; // garbage beside it, to show the sweep ran
    for (int i = 0; i < 3; ++i)
        gc_full_finish();
    ASSERT_NE(gc_free_list.next, &gc_free_list);
    std::vector<gc_object*> reachable;
    std::vector<ItemNode*> pending = {g_map->m_root};
    while (!pending.empty()) {
        ItemNode* n = pending.back();
        pending.pop_back();
        if (!n) continue;
        reachable.push_back(n);
        reachable.push_back(n->m_value);
        pending.push_back(n->m_left);
        pending.push_back(n->m_right);
    }
    // 50 nodes plus their 50 values: each insertion made exactly one node and none were lost.
    EXPECT_EQ(reachable.size(), 100u);
    // No object reached from the root may appear on the free list.
    for (gc_object* o = gc_free_list.next; o != &gc_free_list; o = o->next) {
        for (gc_object* r : reachable)
            EXPECT_NE(o, r);
    }
    // Clearing the global root stops the map from staying alive into later tests.
    gc_assign(g_map, nullptr);
}

} // namespace
