// The find calls answer from a list the engine keeps between changes: every kind of change to
// which objects exist, where they hang, whether they are active and what tag they carry must
// show in the very next answer.

#include <gmock/gmock.h>

#include "probe.h"
#include "support/engine_fixture.h"

namespace {

class Find : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::registerProbes();
    }
    static std::vector<std::string> probeOwners() {
        std::vector<std::string> out;
        for (test::Probe* p : eng::findObjectsOfType<test::Probe>()) out.push_back(p->gameObject().name());
        return out;
    }
};

using ::testing::ElementsAre;

TEST_F(Find, AnswersFollowEveryChangeOfTheObjectTree) {
    ASSERT_TRUE(loadScene(R"({"objects": [
      {"name": "A", "tag": "Player", "components": [{"type": "Probe"}],
       "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
      {"name": "C", "components": [{"type": "Probe"}]}
    ]})"));
    eng::GameObject* a = eng::findObject("A");
    eng::GameObject* b = eng::findObject("B");
    eng::GameObject* c = eng::findObject("C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(eng::findWithTag("Player"), a);
    EXPECT_EQ(eng::findWithTag("Enemy"), nullptr);
    EXPECT_THAT(probeOwners(), ElementsAre("A", "B", "C"));

    a->setActive(false);  // hides its child too
    EXPECT_EQ(eng::findWithTag("Player"), nullptr);
    EXPECT_THAT(probeOwners(), ElementsAre("C"));
    a->setActive(true);
    EXPECT_EQ(eng::findWithTag("Player"), a);

    c->setTag("Enemy");  // a tag change alone
    EXPECT_EQ(eng::findWithTag("Enemy"), c);
    a->setTag("Untagged");
    EXPECT_EQ(eng::findWithTag("Player"), nullptr);

    eng::GameObject* d = eng::createObject("D", nullptr);
    d->setTag("Player");
    d->addComponent<test::Probe>();  // a component added to a listed object
    EXPECT_EQ(eng::findWithTag("Player"), d);
    EXPECT_THAT(probeOwners(), ElementsAre("A", "B", "C", "D"));

    b->transform().setParent(&c->transform());  // moved under C: now after C in scene order
    EXPECT_THAT(probeOwners(), ElementsAre("A", "C", "B", "D"));

    eng::destroy(d->getComponent<test::Probe>());  // a component alone
    EXPECT_THAT(probeOwners(), ElementsAre("A", "C", "B"));
    EXPECT_EQ(eng::findObjectOfType<test::Probe>(), a->getComponent<test::Probe>());
    d->addComponent<test::Probe>();

    eng::destroy(c);  // gone at once from the answers, with its new child
    EXPECT_THAT(probeOwners(), ElementsAre("A", "D"));
    EXPECT_EQ(eng::findWithTag("Enemy"), nullptr);
    frames(1, 0.01f);  // freed
    EXPECT_THAT(probeOwners(), ElementsAre("A", "D"));
    EXPECT_EQ(eng::findObject("B"), nullptr);
}

}  // namespace
