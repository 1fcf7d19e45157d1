#include "jox_pak/verbs.h"

namespace jox_pak {

void VerbContext::ExpectOperands(size_t min, size_t max) const {
  const size_t n = line.operands.size();
  if (n >= min && n <= max) return;
  throw paklib::Failure(paklib::ExitCode::Usage, line.verb + ": " + (n < min ? "too few" : "too many") +
                                                     " operands (jox-pak " + line.verb + " --help says what it takes)");
}

}  // namespace jox_pak
