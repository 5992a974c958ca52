#pragma once
// Tuning components: a game's tuning record (scores, timings, weights) whose code defaults are
// the shipped values, replaced when the component is created by the JSON text resource
// "TuningData/" + the record's full type name, so values can change without a rebuild.
//
// A concrete tuning component `T` derives from `Tunables<T>` (each T has its own `Instance`)
// and gives `Tunables<T>` access to its record:
//
//   class GPTunables : public Tunables<GPTunables> {
//    public:
//     struct GPData {
//       int GameTimer = 60;
//       static const engine::TypeInfo& StaticType();  // full name "GPTunables+GPData"
//     };
//     GPData TuningData;  // the code defaults until the load replaces it
//     static const GPData& Data() { return InstanceData(); }
//
//    protected:
//     friend class Tunables<GPTunables>;
//     GPData& InternalData() { return TuningData; }
//     void SetInternalData(GPData data) { TuningData = std::move(data); }
//   };
//
// Load, in OnCreated (a concrete component that overrides OnCreated calls this one first):
// 1. the component becomes `Instance` of its type (the last one created wins);
// 2. path = "TuningData/" + the record descriptor's full name ("TuningData/GPTunables+GPData");
// 3. resource found: logs "Reading from " + path and reads it as JSON into a new record that
//    starts from the code defaults (members matched by name, exactly and then ignoring case;
//    unknown members ignored; nested records and arrays alike). Text that is not JSON, or a
//    member of the wrong kind, fails the load: the error is logged and the defaults stay.
//    A record type with `int KeepInRange()` then checks its values (each one out of range is
//    reported and keeps its default). Success logs "<record name> Data Loaded" (the name after
//    the last '+') and replaces the record;
//    resource missing: logs "Error no tuning file found at " + path; the defaults stay.
// All messages go through the log facade.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/json.h"
#include "engine/data/type_info.h"

class TunablesBase : public engine::Component {
 public:
  static constexpr std::string_view TuningFolder = "TuningData/";

  // "TuningData/" + recordFullName.
  static std::string ResourcePath(std::string_view recordFullName);
  // The part after the last '+' or '.' ("GPTunables+GPData" -> "GPData").
  static std::string ShortName(std::string_view recordFullName);

 protected:
  // Steps 3 and 4 of the load for a record type, type-erased: `read` parses the text into a
  // new record and stores it on success. Returns whether the record was replaced.
  static bool LoadInto(const engine::TypeInfo& recordType,
                       const std::function<bool(std::string_view text, std::string* error)>& read);
  // Writes `json` to <resourceRoot>/TuningData/<full name>.json (resourceRoot empty: the
  // process's resource folder), creating the folder; logs "Writing to " + path.
  static bool WriteTuningFile(const engine::TypeInfo& recordType, const std::string& json,
                              std::string_view resourceRoot);
  static void ReportNoInstance(const std::string& componentType, const char* consequence);
};

template <class T>
class Tunables : public TunablesBase {
 public:
  // The tuning component of type T created last; null when none is alive.
  static T* Instance() { return instance_.Get(); }

  // Development tool: writes Instance's current record as compact JSON under the resource
  // folder, with the name the load reads: <resourceRoot>/TuningData/<full name>.json. False
  // (logged) without an instance or when the file cannot be written.
  static bool CreateTunablesJson(std::string_view resourceRoot = {}) {
    T* instance = Instance();
    if (!instance) {
      ReportNoInstance(engine::FullTypeName<T>(), "nothing written");
      return false;
    }
    const auto& record = instance->InternalData();
    using Record = std::remove_cvref_t<decltype(record)>;
    return WriteTuningFile(engine::TypeOf<Record>(), engine::json::Serialize(record), resourceRoot);
  }

 protected:
  // The record of Instance; the record type's code defaults (logged) when there is none.
  static const auto& InstanceData() {
    using Record = std::remove_cvref_t<decltype(std::declval<T&>().InternalData())>;
    if (T* instance = Instance()) return static_cast<const Record&>(instance->InternalData());
    static const Record defaults{};
    ReportNoInstance(engine::FullTypeName<T>(), "using the code defaults");
    return defaults;
  }

  void OnCreated() override {
    instance_ = engine::Handle<T>(static_cast<T*>(this));
    Load();
  }

 private:
  void Load() {
    T& self = *static_cast<T*>(this);
    using Record = std::remove_cvref_t<decltype(self.InternalData())>;
    LoadInto(engine::TypeOf<Record>(), [&self](std::string_view text, std::string* error) {
      Record loaded{};
      if (!engine::json::Deserialize(text, loaded, error)) return false;
      if constexpr (requires { loaded.KeepInRange(); }) loaded.KeepInRange();
      self.SetInternalData(std::move(loaded));
      return true;
    });
  }

  static inline engine::Handle<T> instance_;
};
