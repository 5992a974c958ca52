#pragma once
// The player's saved progress over all games. The local cache holds the live record and makes
// a fresh empty one when it is created and at sign-out.
// (Its members and JSON form come with the progression work; only the type exists so far.)

class ProgressionState {
 public:
  ProgressionState() = default;
};
