/*
 * Fixes the byte format of a reflective serializer and its behaviour on bad input. Records
 * describe their fields in a type description; the serializer walks it and writes bare values in
 * that order, without names or type marks, so writer and reader must agree on the record. The
 * tests compare exact bytes, read them back, and check what a target holds after a read that
 * stopped part way. The small records defined here add cases such as no fields, mixed widths,
 * unhandled types and inheritance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/data/enum_table.h"
#include "framework/serialization/binary_serializer.h"
#include "framework/sockets/socket_messages.h"

using NQCore::Serialization::BinarySerializer;
using NQCore::Serialization::Bytes;
using NQCore::Sockets::GenericSocketMessage;
using NQCore::Sockets::SocketMessage;
using NQCore::Sockets::SocketMessageBase;
using NQCore::Sockets::SocketTestMessage;

namespace {

// Has no fields, so it encodes to zero bytes, and reading zero bytes still yields an object
// instead of null.
struct Empty {
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t = engine::TypeInfo::Build<Empty>("Empty").Done();
    return t;
  }
};

// A one-byte bool between two ints shows that values are packed: 4 + 1 + 4 = 9 bytes, without the
// padding the struct has in memory.
struct Triple {
  int32_t A = 0;
  bool Flag = false;
  int32_t B = 0;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t = engine::TypeInfo::Build<Triple>("Triple")
                                          .Field("A", &Triple::A)
                                          .Field("Flag", &Triple::Flag)
                                          .Field("B", &Triple::B)
                                          .Done();
    return t;
  }
};

enum class Colour { Red, Green };

// Handled fields stand on both sides of the enum and the double, so a skipped field that wrote or
// consumed even one byte would spoil After.
struct WithUnhandled {
  int32_t Before = 0;
  Colour Hue = Colour::Red;
  double Precise = 0;
  std::string After;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t = engine::TypeInfo::Build<WithUnhandled>("WithUnhandled")
                                          .Field("Before", &WithUnhandled::Before)
                                          .Field("Hue", &WithUnhandled::Hue)
                                          .Field("Precise", &WithUnhandled::Precise)
                                          .Field("After", &WithUnhandled::After)
                                          .Done();
    return t;
  }
};

// A derived record: its own field first, then its base's.
struct Derived : SocketTestMessage {
  bool Extra = false;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t =
        engine::TypeInfo::Build<Derived, SocketTestMessage>("Derived").Field("Extra", &Derived::Extra).Done();
    return t;
  }
};

// Takes ints so that byte lists can be plain literals. Values should lie in 0 to 255, as the cast
// keeps the low eight bits.
Bytes Hex(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// The raw characters without a length prefix, which the caller puts in front where one is
// expected.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// A string starts with its length, seven bits to a byte, low part first, the top bit set while
// more bytes follow. Ints and floats take four bytes, low byte first. So "abc" gives 03 61 62 63,
// 7 gives 07 00 00 00, and 1.5f, whose bits are 3FC00000, gives 00 00 C0 3F.
TEST(BinarySerializerTest, EncodingsAndRoundTrips) {
  SocketTestMessage m;
  m.StringValue = "abc";
  m.IntValue = 7;
  m.FloatValue = 1.5f;
  EXPECT_EQ(BinarySerializer::Serialize(m),
            Hex({0x03, 0x61, 0x62, 0x63, 0x07, 0, 0, 0, 0, 0, 0xC0, 0x3F}));

  EXPECT_TRUE(BinarySerializer::Serialize(Empty{}).empty());
  EXPECT_TRUE(BinarySerializer::Deserialize<Empty>(Bytes{}) != nullptr) << "zero bytes fill nothing";

  GenericSocketMessage generic;
  generic.Payload = "";
  EXPECT_EQ(BinarySerializer::Serialize(generic), Hex({0x00}));
  generic.Payload = "Payload: 0";
  EXPECT_EQ(BinarySerializer::Serialize(generic), Concat(Hex({0x0A}), Text("Payload: 0")));
  // 200 needs more than seven bits: the low seven are 48 hex, which becomes C8 with the top bit
  // set, and 1 is left for the second byte. Two prefix bytes and 200 characters make 202.
  generic.Payload = std::string(200, 'x');
  Bytes long200 = BinarySerializer::Serialize(generic);
  EXPECT_EQ(Bytes(long200.begin(), long200.begin() + 2), Hex({0xC8, 0x01}));
  EXPECT_EQ(long200.size(), 202u);
  // 16384 is 2 to the power 14, the first length that needs three prefix bytes: two groups of
  // seven zero bits, then 1.
  generic.Payload = std::string(16384, 'y');  // three-byte prefix 80 80 01
  Bytes long16k = BinarySerializer::Serialize(generic);
  EXPECT_EQ(Bytes(long16k.begin(), long16k.begin() + 3), Hex({0x80, 0x80, 0x01}));
  EXPECT_EQ(BinarySerializer::Deserialize<GenericSocketMessage>(long16k)->Payload, generic.Payload);

  Triple t{-2, true, 0x01020304};
  Bytes tb = BinarySerializer::Serialize(t);
  EXPECT_EQ(tb, Hex({0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x04, 0x03, 0x02, 0x01}));
  auto back = BinarySerializer::Deserialize<Triple>(tb);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->A, -2);
  EXPECT_TRUE(back->Flag);
  EXPECT_EQ(back->B, 0x01020304);
  // Index 4 is Flag, right after the four bytes of A. The writer puts 01 for true, but the reader
  // accepts other values too.
  tb[4] = 0x7F;
  EXPECT_TRUE(BinarySerializer::Deserialize<Triple>(tb)->Flag) << "any non-zero byte is true";

  // Nine characters in 15 bytes of UTF-8, which must come back unchanged.
  generic.Payload = "Grüße – ♠";
  EXPECT_EQ(BinarySerializer::Deserialize<GenericSocketMessage>(BinarySerializer::Serialize(generic))->Payload,
            generic.Payload);

  // Eleven bytes result: one for Extra, two for the string with its prefix, four for the int, and
  // four for the float left at zero.
  Derived d;
  d.Extra = true;
  d.StringValue = "a";
  d.IntValue = 1;
  EXPECT_EQ(BinarySerializer::Serialize(d), Hex({0x01, 0x01, 0x61, 0x01, 0, 0, 0, 0, 0, 0, 0}))
      << "own fields before the base's";
}

// The writer receives a base reference, so it has to find the run-time type to reach Payload; the
// message types are registered first. The payload size of 3 is one prefix byte plus two
// characters.
TEST(BinarySerializerTest, RecordSeenThroughItsBaseWritesItsOwnFields) {
  NQCore::Sockets::RegisterSocketMessageTypes();
  GenericSocketMessage generic;
  generic.Payload = "hi";
  const SocketMessageBase& base = generic;
  Bytes bytes = NQCore::Sockets::SocketMessageWriter::WriteMessage(base);
  EXPECT_EQ(bytes, Concat(Hex({0x02}), Text("hi")));
  SocketMessage message(static_cast<int>(NQCore::Sockets::CoreSocketMessageIds::GenericMessage), bytes);
  EXPECT_EQ(message.PayloadSize, 3);
  auto read = message.ReadMessage<GenericSocketMessage>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Payload, "hi");
}

// Before takes four bytes and After two, so six bytes come out and the enum and the double add
// none. Reading passes over the same two fields and logs them again, which keeps both directions
// in step.
TEST(BinarySerializerTest, UnhandledFieldTypesAreSkippedWithAnError) {
  WithUnhandled w;
  w.Before = 5;
  w.Hue = Colour::Green;
  w.Precise = 2.5;
  w.After = "z";
  engine::LogCapture log;
  Bytes bytes = BinarySerializer::Serialize(w);
  EXPECT_EQ(bytes, Hex({0x05, 0, 0, 0, 0x01, 0x7A}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "one error per unhandled field";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BinarySerializer unhandled type: double"));
  log.Clear();
  WithUnhandled target;
  // Set to something other than the default, so a reader that reset the field would be noticed.
  target.Hue = Colour::Green;
  ASSERT_TRUE(BinarySerializer::Deserialize(target, bytes));
  EXPECT_EQ(target.Before, 5);
  EXPECT_EQ(target.After, "z");
  EXPECT_EQ(target.Hue, Colour::Green) << "unhandled fields read nothing";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);

  engine::LogCapture quiet;
  Bytes arrays = BinarySerializer::Serialize(NQCore::Sockets::BinaryJsonTest{});
  EXPECT_TRUE(arrays.empty());
  EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "BinarySerializer unhandled type: uint8[]"));
}

// Fields are read in order and reading stops at the first failure, so earlier fields keep their
// new values. Cut to six bytes, the data holds "abc" and half the int; cut to eight, it holds
// "abc" and 7 but no float.
TEST(BinarySerializerTest, BadInputIsAnErrorNeverACrash) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;        // a fragment of the message; nullptr: reads fine
    std::string stringValue;  // what StringValue holds afterwards
    int32_t intValue;
  };
  const Bytes good = Hex({0x03, 0x61, 0x62, 0x63, 0x07, 0, 0, 0, 0, 0, 0xC0, 0x3F});
  // The huge length decodes to 2147483647, the largest signed 32-bit value, and fails because the
  // data is shorter; with 0F as fifth byte it is 4294967295 and fails for its range. The invalid
  // byte FF is replaced by EF BF BD, so three bytes read become five in the string. The prefix
  // counts the bytes as sent, so the int behind it still lines up. Trailing bytes are ignored.
  const std::vector<Case> cases = {
      {"empty", {}, "StringValue: the data ends inside a length prefix", "", 0},
      {"cut inside the int", Bytes(good.begin(), good.begin() + 6), "IntValue: the data ends before", "abc", 0},
      {"cut before the float", Bytes(good.begin(), good.begin() + 8), "FloatValue: the data ends", "abc", 7},
      {"length beyond the data", Hex({0x05, 0x61}), "runs past the end", "", 0},
      {"huge length", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x61}), "runs past the end", "", 0},
      {"length beyond 32 bits", Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "beyond the 32-bit range", "", 0},
      {"six-byte prefix", Hex({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "longer than 5 bytes", "", 0},
      {"unfinished prefix", Hex({0x80, 0x80}), "ends inside a length prefix", "", 0},
      {"invalid UTF-8", Concat(Hex({0x03, 0x61, 0xFF, 0x62}), Hex({7, 0, 0, 0, 0, 0, 0xC0, 0x3F})),
       nullptr, "a\xEF\xBF\xBD" "b", 7},
      {"trailing bytes", Concat(good, Hex({0x99, 0x98})), nullptr, "abc", 7},
  };
  for (const Case& c : cases) {
    SocketTestMessage target;
    auto result = BinarySerializer::Deserialize(target, c.bytes);
    if (c.error) {
      EXPECT_FALSE(result) << c.name;
      EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
      std::string error;
      // The form that creates the object has to fail in the same way: null, with the same error
      // text.
      EXPECT_EQ(BinarySerializer::Deserialize<SocketTestMessage>(c.bytes, &error), nullptr) << c.name;
      EXPECT_EQ(error, result.error) << c.name;
    } else {
      EXPECT_TRUE(result) << c.name << ": " << result.error;
    }
    EXPECT_EQ(target.StringValue, c.stringValue) << c.name << ": fields read before the failure stay";
    EXPECT_EQ(target.IntValue, c.intValue) << c.name;
  }
}
