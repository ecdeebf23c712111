// The static facade: backend choice, defaults, the data folder, the in-memory store.
#include "platform/store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/store/memory_store.h"
#include "platform/log.h"
#include "tests/engine/store/store_test_support.h"

namespace {

using store_test::TempDir;

// The facade keeps its backend in static state, so closing it after each test stops one test's
// store from being seen by the next.
class StoreFacade : public ::testing::Test {
  protected:
    void TearDown() override { eng::Store::close(); }
};

// Sets an environment variable for one scope.
class EnvVar {
  public:
    // Sets the variable, or removes it when `value` is null. The old value is copied into a string
    // first, because the pointer from getenv may stop being valid once setenv changes the
    // environment.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty `old_` means the variable did not exist before, so it is removed again instead of
    // being left set to an empty string.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Held as a pointer and used again in the destructor, so the name must outlive this object.
    // The tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(StoreFacade, DefaultsForAbsentKeysAndOtherTypes) {
    eng::Store::openInMemory();
    EXPECT_EQ(eng::Store::getInt("STORECOINS"), 0);
    EXPECT_EQ(eng::Store::getInt("LevelsUnlcoked_Circuit", 1), 1);
    EXPECT_EQ(eng::Store::getFloat("MasterVolume", 1.0f), 1.0f);
    EXPECT_EQ(eng::Store::getString("MobileControlType", "Touch"), "Touch");
    EXPECT_FALSE(eng::Store::hasKey("STORECOINS"));

    // A value saved as one type is not converted for another getter: the int and float reads
    // return the caller's default, though the key exists.
    EXPECT_TRUE(eng::Store::setString("AutoAcceleration", "True"));
    EXPECT_EQ(eng::Store::getInt("AutoAcceleration", -1), -1);
    EXPECT_EQ(eng::Store::getFloat("AutoAcceleration", -1.0f), -1.0f);
    EXPECT_EQ(eng::Store::getString("AutoAcceleration", "False"), "True");
    EXPECT_TRUE(eng::Store::setFloat("BestTimeFloatCircuit1", 61.5f));
    EXPECT_EQ(eng::Store::getInt("BestTimeFloatCircuit1", 7), 7);
    EXPECT_TRUE(eng::Store::setInt("Opponents", 3));
    EXPECT_EQ(eng::Store::getFloat("Opponents", 2.5f), 2.5f);
    EXPECT_EQ(eng::Store::getString("Opponents", "none"), "none");
    EXPECT_TRUE(eng::Store::hasKey("Opponents"));
}

TEST_F(StoreFacade, OpenCreatesTheFolderAndKeepsValuesAcrossRuns) {
    TempDir dir;
    // Neither `a` nor `b` exists yet, so open has to create the whole chain of folders.
    const std::string data = dir.path() + "/a/b/truckrace";
    EXPECT_TRUE(eng::Store::open(data));
    EXPECT_EQ(eng::Store::backend().location(), data + "/store.db");
    EXPECT_TRUE(eng::Store::setInt("sessioncount", 1));
    EXPECT_TRUE(eng::Store::flush());
    // Closing first means the value read below has to come from the file and not from the earlier
    // backend.
    eng::Store::close();
    EXPECT_TRUE(eng::Store::open(data));
    EXPECT_EQ(eng::Store::getInt("sessioncount"), 1);
}

TEST_F(StoreFacade, UseBeforeOpenWarnsAndKeepsValuesInMemory) {
    eng::Store::close();
    eng::log::Capture log;
    EXPECT_TRUE(eng::Store::setInt("x", 1));
    EXPECT_TRUE(log.contains("before Store::open")) << log.text();
    EXPECT_EQ(eng::Store::getInt("x"), 1);
    EXPECT_EQ(eng::Store::backend().location(), "(memory)");
}

TEST_F(StoreFacade, InstallSwapsTheBackend) {
    auto mem = std::make_unique<eng::MemoryStore>();
    // Ownership moves into the facade on the next line. This pointer is only for watching the
    // backend, and it is last used before install(nullptr) replaces it.
    eng::MemoryStore* raw = mem.get();
    eng::Store::install(std::move(mem));
    eng::Store::setInt("a", 1);
    EXPECT_EQ(raw->writeCount(), 1);
    raw->setFailWrites(true);
    eng::log::Capture log;
    EXPECT_FALSE(eng::Store::setInt("a", 2));
    EXPECT_TRUE(log.contains("\"a\"")) << log.text();
    // The refused write of 2 must not reach the stored value.
    EXPECT_EQ(eng::Store::getInt("a"), 1);
    EXPECT_FALSE(eng::Store::flush());
    eng::Store::install(nullptr);
    EXPECT_FALSE(eng::Store::hasKey("a"));
}

TEST_F(StoreFacade, DefaultDataDirFollowsXdg) {
    {
        EnvVar xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(eng::Store::defaultDataDir(), "/srv/data/truckrace");
    }
    {
        // A relative path is ignored, so the folder is built from HOME as if the variable were
        // unset.
        EnvVar xdg("XDG_DATA_HOME", "relative/ignored");
        EnvVar home("HOME", "/home/ann");
        EXPECT_EQ(eng::Store::defaultDataDir(), "/home/ann/.local/share/truckrace");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EnvVar home("HOME", "/home/bob");
        EXPECT_EQ(eng::Store::defaultDataDir(), "/home/bob/.local/share/truckrace");
    }
}

TEST(MemoryStore, KeepsTypesApart) {
    eng::MemoryStore m;
    m.setInt("k", 5);
    EXPECT_EQ(m.getInt("k"), 5);
    EXPECT_FALSE(m.getFloat("k").has_value());
    EXPECT_FALSE(m.getString("k").has_value());
    // Writing another type under the same key replaces the int, so the store still holds one
    // entry.
    m.setFloat("k", 1.5f);
    EXPECT_FALSE(m.getInt("k").has_value());
    EXPECT_EQ(m.getFloat("k"), 1.5f);
    EXPECT_EQ(m.size(), 1u);
}

}  // namespace
