// The JACK servers of test processes that run side by side leave each other alone: a
// server that ends in another test process takes neither this one's metadata database
// nor its clients' view of it, and this process's servers take no room in another's
// registry.

#include "testsupport/engine/JackServer.h"
#include "testsupport/engine/PrivateSharedMemory.h"

#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/metadata.h>
#include <jack/uuid.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Set for the second test process: it starts and ends a server of its own.
constexpr const char* otherProcessVariable = "TARVEX_OTHER_TEST_PROCESS";

std::vector<std::string> jackErrors;

void keepError(const char* text) {
    jackErrors.emplace_back(text);
}

std::string metadataFile() {
    return "/dev/shm/jack_db-" + std::to_string(getuid()) + "/__db.001";
}

// The test program itself, running only the test that starts and ends a server.
int runOtherTestProcess() {
    const pid_t child = fork();
    if (child == 0) {
        setenv(otherProcessVariable, "1", 1);
        execl("/proc/self/exe", "zspdll_tests", "--gtest_filter=JackSharedMemoryPeerTest.AServerStartsAndEnds",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(JackSharedMemoryPeerTest, AServerStartsAndEnds) {
    if (std::getenv(otherProcessVariable) == nullptr) GTEST_SKIP() << "run by the test beside it";
    testsupport::JackServer server;
    ASSERT_TRUE(server.running());
    server.stop();
}

TEST(JackSharedMemoryPeerTest, AServerEndingInAnotherTestProcessLeavesThisOnesMetadataInPlace) {
    ASSERT_TRUE(testsupport::PrivateSharedMemory::isPrivate()) << "this process shares the machine's /dev/shm";
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    ASSERT_TRUE(std::filesystem::exists(metadataFile())) << "the server made no metadata database";

    ASSERT_EQ(runOtherTestProcess(), 0) << "the other test process's server";

    EXPECT_TRUE(std::filesystem::exists(metadataFile())) << "the other process's server took this one's database";
    jackErrors.clear();
    jack_set_error_function(keepError);
    jack_status_t status {};
    jack_client_t* client = jack_client_open(
        "metadata", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, server.name().c_str());
    ASSERT_NE(client, nullptr);
    // A property of the client's own goes to the database the server opened.
    jack_uuid_t subject {};
    char* uuid = jack_get_uuid_for_client_name(client, jack_get_client_name(client));
    ASSERT_NE(uuid, nullptr);
    EXPECT_EQ(jack_uuid_parse(uuid, &subject), 0);
    jack_free(uuid);
    EXPECT_EQ(jack_set_property(client, subject, "http://tarvex.example/test", "kept", nullptr), 0);
    jack_client_close(client);
    jack_set_error_function([](const char*) {});
    for (const std::string& error : jackErrors) ADD_FAILURE() << "JACK said: " << error;
}
