// The door verbs as a person uses them: every door record shown and changed, passwords and
// PINs masked unless --reveal, door keys added, changed and deleted, a stored key checked by
// `card check --key`, and bad input refused without a change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// Runs the door verbs in a temporary home per test and compares their complete output with
// literals or with reference files from the source tree; a reference that cannot be opened reads
// as empty text. Values go in through one process and are read back by later ones, often with a
// power cycle between to prove that the verb saved. Tests of refusals and of read-only verbs take
// a State snapshot first and expect an equal one at the end. Exit 2 stands for malformed input,
// exit 1 for a well-formed request that is refused or cannot be met.
std::string Reference(const std::string& name) {
  std::ifstream file(std::string(PS_SOURCE_DIR) + "/tests/cli/door/expected/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One more than a key holds.
std::string ThirtyThreeIds() {
  // Gives "1,2,...,33", a well-formed list, so that its length is the one thing left to refuse.
  std::string ids = "1";
  for (int id = 2; id <= 33; ++id) ids += "," + std::to_string(id);
  return ids;
}

class DoorToolTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  // A failed verb is recorded with its name but does not stop the test, as EXPECT is used; args
  // needs at least the verb, since at(0) throws on an empty list.
  std::string Out(const std::vector<std::string>& args) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << args.at(0) << ": " << r.err;
    return r.out;
  }
  void Ok(const std::vector<std::string>& args) { Out(args); }
  // Everything a verb could change: the items, both key lists, and the store's files.
  std::string State() {
    // PIN codes are listed with --reveal because a masked list would look the same after a code
    // had changed. Cards print their codes without it.
    std::string state = Out({"export"}) + Out({"doorkey", "pin", "list", "--reveal"}) +
                        Out({"doorkey", "card", "list"}) + Out({"cardschedule", "list"});
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      if (!entry.is_regular_file()) continue;
      // Hashing the raw files catches writes that no listing would show. std::hash need only agree
      // within one run of the program, which is enough here because both snapshots come from the
      // same test.
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      // A digest keeps a failure's message short; any changed byte changes it.
      state += entry.path().string() + " " + std::to_string(bytes.str().size()) + " " +
               std::to_string(std::hash<std::string>()(bytes.str())) + "\n";
    }
    return state;
  }
  TempDir home_;
};

// Every door record's show, one a line, in one shell session.
const char kShowEveryRecord[] =
    "door-action show\ndoor-input show\ndoor-input-action show\ndoor-network-event show\n"
    "door-sip-event show\ndoor-card show\ndoor-heat show\ndoor-rtsp show\ndoor-tavo show\n"
    "door-tavo-full show\ndoor-values show\ndoor-password show\ndoor-webrelay show\n"
    "door-cloud show\n";

TEST_F(DoorToolTest, AFreshStoreShowsEveryDoorRecordWithItsDefaults) {
  ToolResult r = Run({"shell"}, kShowEveryRecord);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The records come out in the order of kShowEveryRecord, so a change to that list needs the same
  // change in both reference files.
  EXPECT_EQ(r.out, Reference("fresh_records.txt"));
}

TEST_F(DoorToolTest, StoredValuesShowInTheirFields) {
  // Values are planted by item number instead of through the records' own setters, which tests the
  // showing alone and also reaches records that refuse set, such as door-action and door-cloud.
  // The field names carry the item number: item 506 shows as text_506.
  for (const auto& item : std::vector<std::pair<std::string, std::string>>{
           {"487", "2"}, {"410", "4"}, {"388", "5"}, {"273", "label"}, {"332", "6"},
           {"335", "7"}, {"439", "card text"}, {"433", "90"}, {"426", "98765"}, {"435", "1"},
           {"498", "1"}, {"510", "2"}, {"527", "3"}, {"506", "https://cloud.test/up"},
           {"507", "uploader"}, {"508", "cloud-pass"}}) {
    Ok({"set", "51", item.first, item.second});
  }
  // This one value lives in section 29, apart from the others in section 51.
  Ok({"set", "29", "256", "DC-0042"});
  ToolResult r = Run({"shell"}, kShowEveryRecord);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Reference("stored_records.txt"));
  // The shell lines carry no --reveal, so the unmasked cloud record needs a run of its own.
  EXPECT_EQ(Out({"door-cloud", "show", "--reveal"}),
            "text_506=https://cloud.test/up\ntext_507=uploader\ntext_508=cloud-pass\n");
}

TEST_F(DoorToolTest, SettersStoreSaveAndReadBack) {
  Ok({"door-rtsp", "set", "value_47=1"});
  // Given in another order than the record prints them: show puts value_464 before value_462
  // whatever the order of the arguments.
  Ok({"door-tavo", "set", "text_463=12.3", "value_462=4", "value_464=2"});
  Ok({"door-password", "set", "value_35=0", "password_2=2580"});
  Ok({"door-webrelay", "set", "value_90=1", "text_91=192.0.2.7", "text_92=admin",
      "text_93=relay-pass"});
  Ok({"powercycle"});  // every setter saved section 51
  EXPECT_EQ(Out({"door-rtsp", "show"}), "value_47=1\n");
  EXPECT_EQ(Out({"door-tavo", "show"}), "text_463=12.3\nvalue_464=2\nvalue_462=4\ntext_466=\n");
  // Both records show the same stored text. Here 12.3 gains .0.0.0 on display, while the plain
  // door-tavo record above still prints it as it was set.
  EXPECT_EQ(Out({"door-tavo-full", "show"}), "text_463=12.3.0.0.0\nvalue_464=2\nvalue_462=4\n");
  // The mask is eight stars for four-digit passwords, so it does not give their length away.
  EXPECT_EQ(Out({"door-password", "show"}),
            "value_35=0\nvalue_40=0\npassword_1=********\npassword_2=********\n"
            "password_3=********\npassword_4=********\n");
  // Only password_2 was set; the other three are defaults, and setting one must leave them alone.
  EXPECT_EQ(Out({"door-password", "show", "--reveal"}),
            "value_35=0\nvalue_40=0\npassword_1=7142\npassword_2=2580\npassword_3=7142\n"
            "password_4=6071\n");
  // The user name in text_92 is masked as well as the password in text_93, while the address stays
  // readable. Masking holds for JSON too.
  EXPECT_EQ(Out({"--json", "door-webrelay", "show"}),
            "{\"value_90\":1,\"text_91\":\"192.0.2.7\",\"text_92\":\"********\","
            "\"text_93\":\"********\"}\n");
  EXPECT_EQ(Out({"door-webrelay", "show", "--reveal"}),
            "value_90=1\ntext_91=192.0.2.7\ntext_92=admin\ntext_93=relay-pass\n");
  // The passwords' defaults are the factory table's, so the export holds only what was set.
  const std::string exported = Out({"export"});
  // password_2 is item 37 of section 51. The line ends in a newline so that a longer value cannot
  // match.
  EXPECT_NE(exported.find("51 37 2580\n"), std::string::npos) << exported;
}

TEST_F(DoorToolTest, DoorKeysRoundTripThroughTheTool) {
  // Key 7 is added before key 3, yet lists come out by id. No status is given here, and the JSON
  // below shows the default, 1 (schedule).
  Ok({"doorkey", "pin", "add", "7", "code=1234", "name=front door", "schedules=4,9"});
  Ok({"doorkey", "pin", "add", "3", "status=always", "code=0000"});
  Ok({"doorkey", "card", "add", "12", "status=never", "code=04A1B2C3", "name=spare card"});
  Ok({"doorkey", "card", "add", "2"});
  Ok({"doorkey", "pin", "set", "3", "status=schedule", "schedules=1"});
  // An empty schedules= is a valid empty list, unlike the trailing comma in "4,", which the
  // bad-input test expects to be refused.
  Ok({"doorkey", "card", "set", "2", "name=lobby", "schedules="});
  // No save verb was run, so keys that survive this were saved by add and set themselves.
  Ok({"powercycle"});
  EXPECT_EQ(Out({"doorkey", "pin", "list"}) + Out({"doorkey", "card", "list"}),
            Reference("doorkeys_masked.txt"));
  EXPECT_EQ(Out({"doorkey", "pin", "list", "--reveal"}) + Out({"doorkey", "card", "list", "--reveal"}),
            Reference("doorkeys_revealed.txt"));
  // In JSON the status is its bare number and the schedules are an array; an empty name stays as
  // an empty string instead of being left out.
  EXPECT_EQ(Out({"--json", "doorkey", "pin", "list"}),
            "[{\"id\":3,\"status\":1,\"schedules\":[1],\"code\":\"********\",\"name\":\"\"},"
            "{\"id\":7,\"status\":1,\"schedules\":[4,9],\"code\":\"********\","
            "\"name\":\"front door\"}]\n");

  // Each list loses one key and must keep its other one, so a delete that cleared too much would
  // show.
  Ok({"doorkey", "pin", "delete", "7"});
  Ok({"doorkey", "card", "delete", "2"});
  EXPECT_EQ(Out({"doorkey", "pin", "list"}),
            "3 status=1 (schedule) schedules=1 code=******** name=\n");
  EXPECT_EQ(Out({"doorkey", "card", "list"}),
            "12 status=2 (never) schedules= code=04A1B2C3 name=spare card\n");
}

TEST_F(DoorToolTest, CodeAndNameTakeTheirWholeFieldLessTheTerminator) {
  // 127 characters plus the terminator fill 128 bytes. The bad-input test has the other side of
  // the limit, where 128 characters are refused.
  const std::string code(127, '9'), name(127, 'n');
  Ok({"doorkey", "card", "add", "20", "code=" + code, "name=" + name});
  EXPECT_EQ(Out({"doorkey", "card", "list"}),
            "20 status=1 (schedule) schedules= code=" + code + " name=" + name + "\n");
}

TEST_F(DoorToolTest, CardCheckDecidesOnAStoredKey) {
  Ok({"cardschedule", "add", "9", "mode=time", "start=08:00", "end=17:00"});
  // Schedule 4 is never created. One matching schedule is enough, so the card is allowed through 9
  // despite the unknown 4, which shows up only in the reasons for a refusal.
  Ok({"doorkey", "card", "add", "5", "schedules=4,9"});
  Ok({"doorkey", "pin", "add", "6", "status=never"});
  // Shares id 5 with the card on purpose: the prefixed forms must tell the two apart, and the bare
  // id must be rejected as ambiguous at the end.
  Ok({"doorkey", "pin", "add", "5", "status=always"});

  ToolResult r = Run({"--at", "2025-06-10 09:00", "card", "check", "--key", "card:5"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "allowed: card schedule 9 (time) matches at 2025-06-10 09:00 (IC card 5)\n");
  // A refused key exits 1, so that scripts can test the answer.
  r = Run({"--at", "2025-06-10 17:01", "card", "check", "--key", "card:5"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "refused: no named card schedule matches at 2025-06-10 17:01 (4: no such card "
            "schedule; 9: outside its time window) (IC card 5)\n");
  // A bare 6 is enough because only the PIN list has that id. No --at is needed either, as status
  // never is decided without the clock.
  r = Run({"card", "check", "--key", "6"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "refused: status 2: never allowed (PIN key 6)\n");
  EXPECT_EQ(Out({"card", "check", "--key", "pin:5"}),
            "allowed: status 0: always allowed (PIN key 5)\n");
  EXPECT_EQ(Out({"--json", "--at", "2025-06-10 09:00", "card", "check", "--key", "card:5"}),
            "{\"allowed\":true,\"reason\":\"card schedule 9 (time) matches at 2025-06-10 09:00 "
            "(IC card 5)\"}\n");

  // A change of the stored key changes the answer.
  Ok({"doorkey", "card", "set", "5", "schedules=4"});
  // Same moment as the first, allowed check; the card now names just the missing schedule 4, so
  // nothing can match.
  r = Run({"--at", "2025-06-10 09:00", "card", "check", "--key", "card:5"});
  EXPECT_EQ(r.out,
            "refused: no named card schedule matches at 2025-06-10 09:00 (4: no such card "
            "schedule) (IC card 5)\n");

  // A bare id held by both lists, or by neither, is no key to decide on.
  r = Run({"card", "check", "--key", "5"});
  EXPECT_EQ(r.exit_code, 1);
  // A key that cannot be settled on is an error on stderr, whereas a refusal is an answer on
  // stdout. Both exit 1.
  EXPECT_EQ(r.err, "phonesetting: both an IC card and a PIN key have id 5; give card:5 or pin:5\n");
  // PIN key 6 exists, but the card: prefix confines the search to the cards.
  r = Run({"card", "check", "--key", "card:6"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "phonesetting: there is no IC card 6\n");
}

TEST_F(DoorToolTest, ReadOnlyVerbsChangeNothing) {
  // Gives the snapshot a password, a key and a schedule to hold, so a verb that rewrote or dropped
  // one would be noticed.
  Ok({"door-password", "set", "password_1=1111"});
  Ok({"doorkey", "pin", "add", "7", "code=1234"});
  Ok({"cardschedule", "add", "9", "mode=days"});
  const std::string before = State();
  // An empty session, to show that starting and ending the shell writes nothing either.
  Ok({"shell"});
  // The result is ignored because the output has its own test; here only the effect on the store
  // counts.
  Run({"shell"}, kShowEveryRecord);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"door-password", "show", "--reveal"},
           {"door-webrelay", "show", "--reveal"},
           {"door-cloud", "show", "--reveal"},
           {"doorkey", "pin", "list"},
           {"doorkey", "card", "list", "--reveal"}}) {
    Ok(args);
  }
  EXPECT_EQ(Run({"card", "check", "--key", "7"}).exit_code, 1);  // refused, and nothing written
  EXPECT_EQ(State(), before);
}

TEST_F(DoorToolTest, BadInputExitsTwoAndChangesNothing) {
  // PIN key 7 must exist so that the bad set and delete lines fail on their input and not on a
  // missing key. Id 8 stays free for the same reason: without its bad field, each add of 8 would
  // succeed.
  Ok({"doorkey", "pin", "add", "7", "code=1234"});
  const std::string before = State();
  // Some cases pair a valid field with a bad one, such as password_2=1 with value_35=x; the valid
  // half must not be stored. Lengths are tried just past the limit: 64 characters for record
  // texts, 128 for a key's code or name. A text_466 is shown by door-tavo but cannot be set.
  const std::vector<std::vector<std::string>> cases = {
      {"door-action", "set", "value_486=1"},
      {"door-cloud", "set", "text_506=x"},
      {"door-tavo-full", "set", "text_463=1"},
      {"door-tavo", "set", "text_466=x"},
      {"door-tavo", "set", "text_463=" + std::string(64, '1')},
      {"door-rtsp", "set", "value_47=on"},
      {"door-password", "set", "password_1=" + std::string(64, '9')},
      {"door-password", "set", "password_2=1", "value_35=x"},
      {"door-password", "set", "nosuch=1"},
      {"door-password", "set"},
      {"door-password", "show", "--reveal", "extra"},
      {"door-password", "show", "7"},
      {"door-webrelay", "set", "text_93"},
      {"doorkey"},
      {"doorkey", "fob", "list"},
      {"doorkey", "pin"},
      {"doorkey", "pin", "list", "extra"},
      {"doorkey", "pin", "add"},
      {"doorkey", "pin", "add", "x"},
      {"doorkey", "pin", "add", "0"},
      {"doorkey", "pin", "add", "8", "status=sometimes"},
      {"doorkey", "pin", "add", "8", "schedules=4,,9"},
      {"doorkey", "pin", "add", "8", "schedules=4,"},
      {"doorkey", "pin", "add", "8", "schedules=-1"},
      {"doorkey", "pin", "add", "8", "schedules=" + ThirtyThreeIds()},
      {"doorkey", "pin", "add", "8", "code=" + std::string(128, '1')},
      {"doorkey", "pin", "add", "8", "name=" + std::string(128, 'n')},
      {"doorkey", "pin", "add", "8", "code=12\t34"},
      {"doorkey", "pin", "add", "8", "name=two\nlines"},
      {"doorkey", "pin", "add", "8", "colour=red"},
      {"doorkey", "pin", "set", "7"},
      {"doorkey", "pin", "set", "7", "code=1", "status=maybe"},
      {"doorkey", "pin", "delete", "7", "extra"},
      {"card", "check", "--key"},
      {"card", "check", "--key", "7", "--status", "0"},
      {"card", "check", "--key", "7", "--schedules", "4"},
      {"card", "check"},
      {"card", "check", "--key", "pin:x"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& word : args) line += word + " ";
    // Names the command in any failure message of this round, as all cases share the same three
    // checks.
    SCOPED_TRACE(line);
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    // The prefix is 14 characters: 12 for the tool's name, then the colon and the space. substr
    // from 0 is valid on an empty string too, so missing output fails the comparison without
    // throwing.
    EXPECT_EQ(r.err.substr(0, 14), "phonesetting: ");
  }
  // Compared once after all the cases: a difference says that one of them wrote, but not which.
  EXPECT_EQ(State(), before);
}

TEST_F(DoorToolTest, KeyChangesTheStoreCannotMakeExitOne) {
  Ok({"doorkey", "pin", "add", "7", "code=1234"});
  const std::string before = State();
  // Each command is well formed and fails only against what is stored. Key 7 exists as a PIN
  // alone, so the card verbs must not find it, and adding it again must not overwrite its code.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"doorkey", "pin", "add", "7", "code=9"}, "PIN key 7 exists already; change it with set"},
      {{"doorkey", "card", "set", "7", "code=9"}, "there is no IC card 7; add it first"},
      {{"doorkey", "card", "delete", "7"}, "there is no IC card 7"},
      {{"doorkey", "pin", "delete", "8"}, "there is no PIN key 8"},
      {{"card", "check", "--key", "8"}, "there is no IC card or PIN key 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1);
    // The whole of stderr is compared, so one exact line is allowed and nothing after it.
    EXPECT_EQ(r.err, std::string("phonesetting: ") + c.err + "\n");
  }
  EXPECT_EQ(State(), before);
}

}  // namespace
