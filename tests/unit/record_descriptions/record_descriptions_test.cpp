// Each record verb's description, as `describe` prints it from the library's
// item rows, is the getter's own run: the same store reads, in the same order,
// with the same defaults, for its first and its last index.
#include <string>
#include <vector>

#include "host/call_journal.h"
#include "tests/support/HostFixture.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/records/Records.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace {

// "cfg_get_int 0.18 5060": a store read and its default, as the journal or the
// rows give it.
std::vector<std::string> JournalReads() {
  std::vector<std::string> reads;
  for (const phonehost::JournalEntry &entry : phonehost::Journal()) {
    const bool text = entry.call == "cfg_get_string" ||
                      entry.call == "network_get_string" ||
                      entry.call == "setting_get_string";
    if (entry.call == "cfg_get_int" && entry.args.size() >= 3)
      reads.push_back(entry.call + " " + entry.args[0] + "." + entry.args[1] +
                      " " + entry.args[2]);
    else if (text && entry.args.size() >= 4)
      reads.push_back(entry.call + " " + entry.args[0] + "." + entry.args[1] +
                      " \"" + entry.args[3] + "\"");
  }
  return reads;
}

std::vector<std::string> DescribedReads(const cli::RecordDescription &record,
                                        int index) {
  std::vector<std::string> reads;
  for (const cli::ItemRead &read : cli::ReadsOf(record, index)) {
    const bool number = std::string(read.call) == "cfg_get_int";
    reads.push_back(std::string(read.call) + " " +
                    std::to_string(read.section) + "." +
                    std::to_string(read.item) + " " +
                    (number ? read.def : "\"" + read.def + "\""));
  }
  return reads;
}

class RecordDescriptionsTest : public HostTest {};

TEST_F(RecordDescriptionsTest, DescribeGivesTheGettersOwnStoreReads) {
  size_t walked = 0;
  for (const cli::Command &command : cli::Commands()) {
    const cli::RecordDescription *record = cli::RecordOf(command);
    if (record == nullptr)
      continue;
    SCOPED_TRACE(record->name);
    std::vector<int> indices = {0};
    if (record->indices.indexed())
      indices = {record->indices.ranges.front().first,
                 record->indices.ranges.back().second};
    for (int index : indices) {
      std::vector<unsigned char> data(record->size, 0);
      phonehost::EnableJournal(true);
      ASSERT_EQ(record->get(index, data.data()), 0);
      const std::vector<std::string> journal = JournalReads();
      phonehost::EnableJournal(false);
      EXPECT_EQ(DescribedReads(*record, index), journal) << "index " << index;
      // Only a record the library keeps in memory or in a list reads no item.
      EXPECT_EQ(journal.empty(), record->reads.empty()) << "index " << index;
    }
    ++walked;
  }
  // The door's secret records are verbs of their own, and described too.
  for (const char *verb :
       {"door-password", "door-webrelay", "door-cloud", "lan", "pppoe"}) {
    const cli::Command *command = cli::FindCommand(verb);
    ASSERT_NE(command, nullptr) << verb;
    EXPECT_NE(cli::RecordOf(*command), nullptr) << verb;
  }
  EXPECT_GT(walked, 40u);
}

// Every field a row names is a field of the verb, stored when a setter row
// names it.
TEST_F(RecordDescriptionsTest, SetterRowsMakeTheStoredFields) {
  const cli::Command *lan = cli::FindCommand("lan");
  ASSERT_NE(lan, nullptr);
  const cli::RecordDescription &record = *cli::RecordOf(*lan);
  std::vector<std::string> stored;
  for (const cli::FieldDescription &field : cli::FieldsOf(record))
    if (field.writable)
      stored.push_back(field.name);
  EXPECT_EQ(stored, (std::vector<std::string>{"type", "type_7", "type_8", "ip",
                                              "subnet_mask", "gateway",
                                              "primary_dns", "secondary_dns"}));
  const cli::Command *tavo = cli::FindCommand("door-tavo");
  ASSERT_NE(tavo, nullptr);
  for (const cli::FieldDescription &field :
       cli::FieldsOf(*cli::RecordOf(*tavo)))
    EXPECT_EQ(field.writable, std::string(field.name) != "text_466")
        << field.name;
}

// Secrets, value rules: what the tool adds to the rows, kept beside each
// description.
TEST_F(RecordDescriptionsTest, SecretsAndRulesAreKeptWithTheRecord) {
  const struct {
    const char *verb;
    const char *field;
    bool secret;
  } kCases[] = {{"pppoe", "text_17", true},
                {"pppoe", "text_16", false},
                {"door-password", "password_1", true},
                {"door-password", "value_35", false},
                {"login", "password", true},
                {"lan", "ip", false}};
  for (const auto &c : kCases) {
    const cli::Command *command = cli::FindCommand(c.verb);
    ASSERT_NE(command, nullptr) << c.verb;
    EXPECT_EQ(cli::IsSecretField(*cli::RecordOf(*command), c.field), c.secret)
        << c.verb << " " << c.field;
  }
  const cli::RecordDescription &lan = *cli::RecordOf(*cli::FindCommand("lan"));
  const struct {
    const char *field;
    const char *value;
    bool allowed;
  } kValues[] = {{"ip", "192.0.2.30", true},
                 {"ip", "192.0.2.300", false},
                 {"ip", "", true},
                 {"ip", "192.0.2", false},
                 {"subnet_mask", "255.255.255.0", true},
                 {"subnet_mask", "255.0.255.0", false},
                 {"subnet_mask", "banana", false},
                 {"type", "anything", true}};
  for (const auto &v : kValues) {
    std::string error;
    EXPECT_EQ(cli::ValueAllowed(lan, v.field, v.value, &error), v.allowed)
        << v.field << "=" << v.value;
    if (!v.allowed) {
      EXPECT_NE(error.find(v.value), std::string::npos) << error;
    }
  }
  const cli::RecordDescription &account =
      *cli::RecordOf(*cli::FindCommand("account"));
  std::string error;
  for (const char *port : {"1", "65535"})
    EXPECT_TRUE(cli::ValueAllowed(account, "server_1_port", port, &error))
        << port;
  for (const char *port : {"0", "65536", "-1", "50x"})
    EXPECT_FALSE(cli::ValueAllowed(account, "server_1_port", port, &error))
        << port;
  for (const char *host : {"sip.example.test", "192.0.2.1", "a-b.c"})
    EXPECT_TRUE(cli::ValueAllowed(account, "server_1_address", host, &error))
        << host;
  for (const char *host : {"-a.test", "a..b", "a b", "a/b"})
    EXPECT_FALSE(cli::ValueAllowed(account, "server_1_address", host, &error))
        << host;
}

} // namespace
