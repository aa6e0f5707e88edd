// Keying devices through sim: logs, port mapping from the environment, the
// BIOS base table and the port report.
#include <gtest/gtest.h>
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

}  // namespace
