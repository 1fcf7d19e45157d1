/*
 * Moves whole files between disk and memory in binary mode, so no byte is translated on the way,
 * and turns stream failures into exceptions.
 */
#include "bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tools {

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // Stream buffer iterators skip no whitespace; an empty file gives an empty vector.
  Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return data;
}

void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tools
