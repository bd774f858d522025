// Cloning remaps the references that live on inside the new components, and
// nothing else: temporaries a copy constructor makes are gone before the remap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/Runtime.h"

using namespace nf;

namespace {

// A copy constructor that works on copies of its references, as real ones do:
// a sorted copy of a list (on the heap) and a value returned through a helper
// (on the stack). Both die before the clone is finished; remapping their
// addresses would write into freed memory (AddressSanitizer reports it).
struct Formation : Behaviour<Formation> {
    Ref<GameObject> leader;
    std::vector<Ref<GameObject>> slots;
    Ref<GameObject> outside;
    Formation() = default;
    Formation(const Formation& o) : Behaviour(o), leader(o.leader), slots(o.slots), outside(o.outside) {
        std::vector<Ref<GameObject>> byName = o.slots;
        std::sort(byName.begin(), byName.end(),
                  [](const Ref<GameObject>& a, const Ref<GameObject>& b) { return a->name < b->name; });
        Ref<GameObject> first = FirstOf(byName);
        firstName = first ? first->name : "";
    }
    static Ref<GameObject> FirstOf(const std::vector<Ref<GameObject>>& list) {
        Ref<GameObject> copy = list.empty() ? Ref<GameObject>() : list.front();
        return copy;
    }
    std::string firstName;
};

TEST(CloneRemap, ACopyConstructorsTemporaryRefsAreLeftAloneAndItsMembersRemapped) {
    Runtime rt;
    GameObject* world = rt.CreateObject("world");
    GameObject* tpl = rt.CreateTemplate("wing");
    GameObject* b = rt.CreateObject("b", tpl);
    GameObject* a = rt.CreateObject("a", tpl);
    auto* f = tpl->AddComponent<Formation>();
    f->leader = a;
    f->slots = {b, a};
    f->outside = world;

    for (int i = 0; i < 3; ++i) {
        Formation* c = rt.Instantiate(f, Vec3{}, Quat::identity());
        ASSERT_NE(c, nullptr);
        GameObject* root = c->gameObject();
        EXPECT_EQ(c->firstName, "a");
        EXPECT_EQ(c->leader.get(), root->Find("a"));
        ASSERT_EQ(c->slots.size(), 2u);
        EXPECT_EQ(c->slots[0].get(), root->Find("b"));
        EXPECT_EQ(c->slots[1].get(), root->Find("a"));
        EXPECT_EQ(c->outside.get(), world);
    }
    EXPECT_EQ(f->leader.get(), a) << "the template is untouched";
    EXPECT_EQ(f->slots[0].get(), b);
}

} // namespace
