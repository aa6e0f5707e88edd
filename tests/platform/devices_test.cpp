// Keying devices through sim: logs, port mapping from the environment, the
// BIOS base table and the port report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/devices.h"
#include "platform/pc.h"

namespace {

const char* const kPortVariables[] = {"QUOKALOG_COM1", "QUOKALOG_COM2", "QUOKALOG_COM3", "QUOKALOG_COM4",
                                      "QUOKALOG_LPT1", "QUOKALOG_LPT2", "QUOKALOG_LPT3"};

class DevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/qk_devices_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    // Every port set (empty = none), so no test touches the machine's real ports.
    for (const char* name : kPortVariables) setenv(name, "", 1);
  }
  void TearDown() override {
    pc::detail::CloseDevices();
    for (const char* name : kPortVariables) unsetenv(name);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string Sim(const std::string& file) { return "sim:" + dir_ + "/" + file; }
  std::vector<std::string> Log(const std::string& file) {
    std::ifstream in(dir_ + "/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string dir_;
};

TEST_F(DevicesTest, SimLogsEveryLineChangeWithTheFastTick) {
  setenv("QUOKALOG_COM2", Sim("com2.log").c_str(), 1);
  setenv("QUOKALOG_LPT1", Sim("lpt1.log").c_str(), 1);
  pc::detail::OpenDevices();
  const uint64_t t0 = pc::detail::FastTicksSeen();

  // COM1 is missing, so COM2 is the first port of the BIOS table.
  pc::detail::PortDevice* com2 = pc::detail::FoundDevice('C', 1);
  pc::detail::PortDevice* lpt1 = pc::detail::FoundDevice('L', 1);
  ASSERT_NE(com2, nullptr);
  ASSERT_NE(lpt1, nullptr);
  EXPECT_EQ(pc::detail::FoundDevice('C', 2), nullptr);
  EXPECT_EQ(pc::detail::FoundDevice('C', 5), nullptr);
  EXPECT_EQ(pc::detail::FoundDevice('L', 0), nullptr);

  for (int i = 0; i < 3; ++i) pc::detail::CountFastTick();
  com2->WriteLines(0x03);  // key down and PTT on
  pc::detail::CountFastTick();
  com2->WriteLines(0x0A);  // key up, PTT still on, OUT2 set
  lpt1->WriteLines(0x02);  // key down (bit 3 clear), PTT on (bit 1 clear)
  pc::detail::CloseDevices();

  auto at = [&](uint64_t dt, const char* rest) { return std::to_string(t0 + dt) + " " + rest; };
  // Opened released, every write logged, released again on close.
  EXPECT_EQ(Log("com2.log"), (std::vector<std::string>{at(0, "C2 00"), at(3, "C2 03"), at(4, "C2 0A"), at(4, "C2 00")}));
  EXPECT_EQ(Log("lpt1.log"), (std::vector<std::string>{at(0, "L1 0B"), at(4, "L1 02"), at(4, "L1 0B")}));
}

TEST_F(DevicesTest, ReleaseNowReleasesEveryOpenDevice) {
  setenv("QUOKALOG_COM1", Sim("com1.log").c_str(), 1);
  setenv("QUOKALOG_LPT3", Sim("lpt3.log").c_str(), 1);
  pc::detail::OpenDevices();
  ASSERT_NE(pc::detail::FoundDevice('C', 1), nullptr);
  ASSERT_NE(pc::detail::FoundDevice('L', 1), nullptr);  // LPT3, the only parallel port
  pc::detail::FoundDevice('C', 1)->WriteLines(0x01);
  pc::detail::FoundDevice('L', 1)->WriteLines(0x04);
  pc::detail::ReleaseDevicesNow();
  EXPECT_EQ(Log("com1.log").back().substr(Log("com1.log").back().find(' ') + 1), "C1 00");
  EXPECT_EQ(Log("lpt3.log").back().substr(Log("lpt3.log").back().find(' ') + 1), "L3 0F");  // bit 2 kept
}

TEST_F(DevicesTest, BasesListPresentPortsInOrderEachWithItsOwnAddress) {
  setenv("QUOKALOG_COM2", Sim("a.log").c_str(), 1);
  setenv("QUOKALOG_COM4", Sim("b.log").c_str(), 1);
  setenv("QUOKALOG_LPT2", Sim("c.log").c_str(), 1);
  pc::detail::OpenDevices();
  ASSERT_NE(pc::detail::FoundDevice('C', 2), nullptr);
  EXPECT_EQ(pc::detail::PresentSerialBases(), (std::vector<uint16_t>{0x2F8, 0x2E8}));
  EXPECT_EQ(pc::detail::PresentParallelBases(), (std::vector<uint16_t>{0x278}));
  // Table position n is the nth present port: 2F8h keys COM2's device.
  pc::detail::FoundDevice('C', 1)->WriteLines(0x01);
  pc::detail::FoundDevice('C', 2)->WriteLines(0x02);
  EXPECT_EQ(pc::detail::FoundDevice('C', 3), nullptr);
  EXPECT_EQ(Log("a.log").back().substr(Log("a.log").back().find(' ') + 1), "C2 01");
  EXPECT_EQ(Log("b.log").back().substr(Log("b.log").back().find(' ') + 1), "C4 02");
  pc::detail::CloseDevices();
  EXPECT_TRUE(pc::detail::PresentSerialBases().empty());
}

TEST_F(DevicesTest, ReportTellsDeviceSourceAndWhyAPortIsMissing) {
  const std::string com1 = Sim("com1.log");
  setenv("QUOKALOG_COM1", com1.c_str(), 1);
  setenv("QUOKALOG_COM3", "/dev/null", 1);                     // opens, but has no modem lines
  setenv("QUOKALOG_LPT1", (dir_ + "/missing/lpt").c_str(), 1);  // does not open
  unsetenv("QUOKALOG_COM4");                                    // unset too: no discovery, COM1 is set
  pc::detail::OpenDevices();

  EXPECT_EQ(pc::detail::FoundDevice('C', 3), nullptr);
  EXPECT_EQ(pc::detail::FoundDevice('L', 1), nullptr);
  const std::vector<std::string> lines = pc::DescribePorts();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "COM1  " + com1 + " (QUOKALOG_COM1)");
  EXPECT_EQ(lines[1], "COM2  -");
  EXPECT_EQ(lines[2].rfind("COM3  /dev/null: not a serial port: ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("(not present)"), std::string::npos);
  EXPECT_EQ(lines[3], "COM4  -");
  EXPECT_EQ(lines[4], "LPT1  " + dir_ + "/missing/lpt: No such file or directory (not present)");
  EXPECT_EQ(lines[6], "LPT3  -");

  pc::detail::CloseDevices();
  // Before the devices are opened (--help) the report opens nothing: no
  // serial line is raised and no sim: log is created.
  const std::string unopened = Sim("unopened.log");
  setenv("QUOKALOG_COM1", unopened.c_str(), 1);
  const std::vector<std::string> help_lines = pc::DescribePorts();
  EXPECT_EQ(help_lines[0], "COM1  " + unopened + " (QUOKALOG_COM1)");
  EXPECT_EQ(help_lines[4], lines[4]);
  EXPECT_NE(access((dir_ + "/unopened.log").c_str(), F_OK), 0);

  const std::string help = pc::EnvironmentHelp();
  for (const char* word : {"QUOKALOG_COM1", "QUOKALOG_LPT1", "QUOKALOG_AUDIO", "sim:", "wav:"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

// The keyer writes its register on every tick; the recording keeps only what
// changed, and an end that releases released lines adds nothing.
TEST_F(DevicesTest, SimRecordsOnlyChanges) {
  setenv("QUOKALOG_COM1", Sim("com1.log").c_str(), 1);
  pc::detail::OpenDevices();
  pc::detail::PortDevice* com1 = pc::detail::FoundDevice('C', 1);
  ASSERT_NE(com1, nullptr);
  const uint64_t t0 = pc::detail::FastTicksSeen();
  for (uint8_t value : {0x00, 0x00, 0x02, 0x02, 0x02, 0x00, 0x00}) {
    com1->WriteLines(value);
    pc::detail::CountFastTick();
  }
  com1->Release();
  pc::detail::ReleaseDevicesNow();
  pc::detail::CloseDevices();
  auto at = [&](uint64_t dt, const char* rest) { return std::to_string(t0 + dt) + " " + rest; };
  EXPECT_EQ(Log("com1.log"), (std::vector<std::string>{at(0, "C1 00"), at(2, "C1 02"), at(5, "C1 00")}));
}

// A serial adapter that goes away and comes back, behind the device seam.
struct FakeAdapter {
  bool present = true;
  int bits = 0;
  int opens = 0;
  int line_writes = 0;  // TIOCMSET calls
  std::string opened_path;
};
FakeAdapter adapter;

int FakeOpen(const char* path, int) {
  ++adapter.opens;
  adapter.opened_path = path;
  if (!adapter.present) {
    errno = ENOENT;
    return -1;
  }
  return open("/dev/null", O_RDWR | O_CLOEXEC);
}

int FakeIoctl(int, unsigned long request, int* bits) {
  if (!adapter.present) {
    errno = EIO;
    return -1;
  }
  if (request == TIOCMGET) *bits = adapter.bits;
  if (request == TIOCMSET) {
    adapter.bits = *bits;
    ++adapter.line_writes;
  }
  if (request == TIOCMBIC) adapter.bits &= ~*bits;
  return 0;
}

const pc::detail::SerialCalls kFakeCalls{FakeOpen, FakeIoctl};

TEST_F(DevicesTest, AnUnpluggedSerialPortIsLostAndReopenedReleasedWhenBack) {
  adapter = FakeAdapter{};
  adapter.bits = TIOCM_DTR | TIOCM_RTS;  // as the kernel raises them on open
  pc::detail::SetSerialCallsForTest(&kFakeCalls);
  setenv("QUOKALOG_COM1", "/dev/serial/by-id/usb-keyer", 1);
  pc::detail::OpenDevices();
  pc::detail::PortDevice* com1 = pc::detail::FoundDevice('C', 1);
  ASSERT_NE(com1, nullptr);
  EXPECT_EQ(adapter.bits, 0);
  com1->WriteLines(0x02);
  EXPECT_EQ(adapter.bits, TIOCM_RTS);
  EXPECT_FALSE(com1->Lost());

  adapter.present = false;
  com1->WriteLines(0x03);
  EXPECT_TRUE(com1->Lost());
  com1->WriteLines(0x01);  // the keyer goes on; nothing is tried meanwhile
  com1->Release();
  EXPECT_EQ(pc::detail::FoundDevice('C', 1), com1);  // the port stays where the program knows it
  EXPECT_NE(pc::DescribePorts()[0].find("lost"), std::string::npos) << pc::DescribePorts()[0];

  const int64_t s = 1000000000;
  const int opens = adapter.opens;
  pc::detail::ServiceDevices(10 * s);
  EXPECT_EQ(adapter.opens, opens + 1);
  EXPECT_TRUE(com1->Lost());

  adapter.present = true;
  adapter.bits = TIOCM_DTR | TIOCM_RTS;
  pc::detail::ServiceDevices(10 * s + s / 2);  // tried half a second ago: not yet
  EXPECT_EQ(adapter.opens, opens + 1);
  EXPECT_TRUE(com1->Lost());
  pc::detail::ServiceDevices(11 * s);
  EXPECT_EQ(adapter.opens, opens + 2);
  EXPECT_EQ(adapter.opened_path, "/dev/serial/by-id/usb-keyer");
  EXPECT_FALSE(com1->Lost());
  EXPECT_EQ(adapter.bits, 0);  // released at once
  com1->WriteLines(0x01);
  EXPECT_EQ(adapter.bits, TIOCM_DTR);
  pc::detail::CloseDevices();
  pc::detail::SetSerialCallsForTest(nullptr);
}

// The keyer rewrites an unchanged register every tick: only a change costs
// ioctls, and after a release or a reopen the same value is told again.
TEST_F(DevicesTest, ASerialPortIsWrittenOnlyWhenItsLinesChange) {
  adapter = FakeAdapter{};
  pc::detail::SetSerialCallsForTest(&kFakeCalls);
  setenv("QUOKALOG_COM1", "/dev/serial/by-id/usb-keyer", 1);
  pc::detail::OpenDevices();
  pc::detail::PortDevice* com1 = pc::detail::FoundDevice('C', 1);
  ASSERT_NE(com1, nullptr);
  for (int i = 0; i < 3; ++i) com1->WriteLines(0x02);
  EXPECT_EQ(adapter.line_writes, 1);
  EXPECT_EQ(adapter.bits, TIOCM_RTS);

  com1->Release();
  EXPECT_EQ(adapter.bits, 0);
  com1->WriteLines(0x02);
  EXPECT_EQ(adapter.line_writes, 2);
  EXPECT_EQ(adapter.bits, TIOCM_RTS);

  adapter.present = false;
  com1->WriteLines(0x00);
  EXPECT_TRUE(com1->Lost());
  adapter.present = true;
  pc::detail::ServiceDevices(int64_t{10} * 1000000000);
  ASSERT_FALSE(com1->Lost());
  const int writes = adapter.line_writes;
  com1->WriteLines(0x00);  // the value asked for before the loss, told to the new device
  EXPECT_EQ(adapter.line_writes, writes + 1);
  pc::detail::CloseDevices();
  pc::detail::SetSerialCallsForTest(nullptr);
}

// The watchdog releases the lines of a program killed with them keyed.
TEST_F(DevicesTest, WatchdogReleasesTheLinesOfAKilledProgram) {
  setenv("QUOKALOG_COM1", Sim("com1.log").c_str(), 1);
  setenv("QUOKALOG_LPT1", Sim("lpt1.log").c_str(), 1);
  const pid_t program = fork();
  if (program == 0) {
    pc::detail::OpenDevices();
    pc::detail::StartWatchdog();
    pc::detail::CountFastTick();
    pc::detail::FoundDevice('C', 1)->WriteLines(0x03);
    pc::detail::FoundDevice('L', 1)->WriteLines(0x04);
    pc::detail::CountFastTick();
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> com1, lpt1;
  for (int i = 0; i < 1000; ++i) {
    com1 = Log("com1.log");
    lpt1 = Log("lpt1.log");
    if (com1.size() >= 3 && lpt1.size() >= 3) break;
    usleep(10000);
  }
  // Stamped with the time the program died at.
  ASSERT_FALSE(com1.empty());
  const uint64_t t0 = std::stoull(com1[0]);
  auto at = [&](uint64_t dt, const char* rest) { return std::to_string(t0 + dt) + " " + rest; };
  EXPECT_EQ(com1, (std::vector<std::string>{at(0, "C1 00"), at(1, "C1 03"), at(2, "C1 00")}));
  EXPECT_EQ(lpt1, (std::vector<std::string>{at(0, "L1 0B"), at(1, "L1 04"), at(2, "L1 0F")}));
}

// An orderly end lets the watchdog go without a word in the recording.
TEST_F(DevicesTest, WatchdogStopsQuietlyOnAnOrderlyEnd) {
  setenv("QUOKALOG_COM1", Sim("com1.log").c_str(), 1);
  pc::detail::OpenDevices();
  pc::detail::StartWatchdog();
  pc::detail::FoundDevice('C', 1)->WriteLines(0x02);
  pc::detail::CloseDevices();
  pc::detail::StopWatchdog();  // waits for it
  const std::vector<std::string> log = Log("com1.log");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].substr(log[2].find(' ') + 1), "C1 00");
}

}  // namespace
