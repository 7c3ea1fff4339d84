#pragma once
// A picture operation that has run, kept in its picture's history, which
// owns and destroys it.
class PictureJob {
public:
  virtual ~PictureJob() = default;
};
