/*
 * Supplies the version string, with a default when the build defines none.
 */
#include "ui/helpers/project_version.h"

#ifndef TRAINER_APP_VERSION
#define TRAINER_APP_VERSION "1.0.0"
#endif

std::string ProjectVersion::ApplicationVersion() {
  return TRAINER_APP_VERSION;
}
