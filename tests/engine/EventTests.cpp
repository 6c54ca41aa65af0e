// Event identity and snapshot rules.
#include <gtest/gtest.h>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"

#include <string>
#include <vector>

using namespace Halvorn::engine;

namespace {

std::vector<std::string> calls;

struct Listener {
    std::string name;
    Event<const std::string&>* source = nullptr;
    void onA(const std::string& s) { calls.push_back(name + ".a:" + s); }
    void onB(const std::string& s) { calls.push_back(name + ".b:" + s); }
    void selfRemoving(const std::string& s) {
        calls.push_back(name + ".once:" + s);
        source->Unsubscribe(this, &Listener::selfRemoving);
    }
};

void freeHandler(const std::string& s) {
    calls.push_back("free:" + s);
}

class EventTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    Event<const std::string&> event;
    Listener x{"x", &event}, y{"y", &event};
};

TEST_F(EventTest, RemovalMatchesTargetAndMethod) {
    event.Subscribe(&x, &Listener::onA);
    event.Subscribe(&x, &Listener::onB);
    event.Subscribe(&y, &Listener::onA);
    event.Subscribe(&freeHandler);
    event.Unsubscribe(&y, &Listener::onB);  // not subscribed: no effect
    event.Unsubscribe(&x, &Listener::onA);
    event.Raise("1");
    EXPECT_EQ(calls, (std::vector<std::string>{"x.b:1", "y.a:1", "free:1"}));
    event.Unsubscribe(&freeHandler);
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(EventTest, DuplicatesAreRemovedOneAtATimeFromTheEnd) {
    event.Subscribe(&x, &Listener::onA);
    event.Subscribe(&y, &Listener::onA);
    event.Subscribe(&x, &Listener::onA);
    event.Unsubscribe(&x, &Listener::onA);
    event.Raise("1");
    EXPECT_EQ(calls, (std::vector<std::string>{"x.a:1", "y.a:1"}));
}

TEST_F(EventTest, HandlersRemovedDuringADeliveryStillGetIt) {
    event.Subscribe(&x, &Listener::selfRemoving);
    event.Subscribe(&y, &Listener::onA);
    auto token = event.Subscribe([&](const std::string& s) {
        calls.push_back("lambda:" + s);
        event.Unsubscribe(&y, &Listener::onA);  // another handler, later in the list
    });
    event.Raise("1");
    event.Raise("2");
    EXPECT_EQ(calls, (std::vector<std::string>{"x.once:1", "y.a:1", "lambda:1", "lambda:2"}));
    event.Unsubscribe(token);
    EXPECT_TRUE(event.Empty());
}

TEST_F(EventTest, AddedDuringADeliveryWaitsForTheNextRaiseAndRaiseIsReentrant) {
    int depth = 0;
    event.Subscribe([&](const std::string& s) {
        calls.push_back("outer:" + s);
        if (depth++ == 0) {
            event.Subscribe(&x, &Listener::onA);
            event.Raise("inner");
        }
    });
    event.Raise("1");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer:1", "outer:inner", "x.a:inner"}));
}

int captureless = 0;

TEST_F(EventTest, CapturelessLambdasAreCallablesWithTokens) {
    Event<int> e;
    auto t = e.Subscribe([](int v) { captureless += v; });
    e.Raise(2);
    e.Unsubscribe(t);
    e.Raise(3);
    EXPECT_EQ(captureless, 2);
}

TEST_F(EventTest, EmptyEventRaisesNothing) {
    Event<> e;
    e.Raise();
    int n = 0;
    auto t = e.Subscribe([&] { ++n; });
    e.Raise();
    e.Unsubscribe(t);
    e.Unsubscribe(t);
    e.Raise();
    EXPECT_EQ(n, 1);
}

}  // namespace

namespace {

// A component that subscribes and never unsubscribes.
class Forgetful : public Halvorn::engine::Component {
  public:
    std::vector<std::string>* heard = nullptr;
    void hear(const std::string& s) { heard->push_back(gameObject().name() + ":" + s); }
};

// A subscriber destroyed without unsubscribing is never called again (under ASan a call would be
// a use after free), during a delivery too, and the list lets go of it at its next change.
TEST(EventLifetime, HandlersOfDestroyedObjectsAreNeverCalled) {
    Halvorn::engine::Player player;
    std::vector<std::string> heard;
    Event<const std::string&> event;
    auto* a = Halvorn::engine::GameObject::Create("a")->AddComponent<Forgetful>();
    auto* b = Halvorn::engine::GameObject::Create("b")->AddComponent<Forgetful>();
    a->heard = b->heard = &heard;
    event.Subscribe(a, &Forgetful::hear);
    event.Subscribe(b, &Forgetful::hear);
    event.Raise("1");

    Halvorn::engine::Object::DestroyImmediate(&a->gameObject());
    EXPECT_EQ(event.Count(), 1u);
    event.Raise("2");

    // A handler that destroys the next subscriber during the delivery.
    Event<const std::string&> chained;
    auto* c = Halvorn::engine::GameObject::Create("c")->AddComponent<Forgetful>();
    c->heard = &heard;
    const auto token = chained.Subscribe(
        [&](const std::string&) { Halvorn::engine::Object::DestroyImmediate(&b->gameObject()); });
    chained.Subscribe(b, &Forgetful::hear);
    chained.Subscribe(c, &Forgetful::hear);
    chained.Raise("3");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1", "b:2", "c:3"}));

    chained.Unsubscribe(token);
    EXPECT_EQ(chained.Count(), 1u);
    event.Raise("4");
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_EQ(heard.size(), 4u);
}

}  // namespace
