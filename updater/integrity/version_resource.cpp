// Bounds-checked reading of PE headers, the resource tree and the version block.
#include "version_resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "translation_choice.h"

namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kVersionResourceId = 1;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedSize = 52;

bool Read16(const uint8_t* data, size_t size, size_t offset, uint16_t* value) {
  if (offset > size || size - offset < 2) return false;
  *value = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
  return true;
}

bool Read32(const uint8_t* data, size_t size, size_t offset, uint32_t* value) {
  if (offset > size || size - offset < 4) return false;
  *value = static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
  return true;
}

size_t Align4(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

// A UTF-16 text up to its NUL or end, at most max units.
std::u16string ReadText(const uint8_t* data, size_t size, size_t offset, size_t max_units, size_t* units_read) {
  std::u16string text;
  size_t units = 0;
  uint16_t unit = 0;
  while (units < max_units && Read16(data, size, offset + 2 * units, &unit)) {
    ++units;
    if (unit == 0) break;
    text += static_cast<char16_t>(unit);
  }
  if (units_read != nullptr) *units_read = units;
  return text;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// One node of the version block.
struct Node {
  size_t begin = 0;
  size_t end = 0;  // begin + length, within the block
  uint16_t value_length = 0;
  uint16_t type = 0;
  std::string key;
  size_t value = 0;     // offset of the value
  size_t children = 0;  // offset of the first child
};

bool ReadNode(const uint8_t* data, size_t size, size_t begin, size_t parent_end, Node* node) {
  uint16_t length = 0;
  if (!Read16(data, size, begin, &length) || length < 6 || length > parent_end - begin) return false;
  node->begin = begin;
  node->end = begin + length;
  if (!Read16(data, size, begin + 2, &node->value_length) || !Read16(data, size, begin + 4, &node->type)) return false;
  size_t units = 0;
  node->key = Narrow(ReadText(data, node->end, begin + 6, (length - 6) / 2, &units));
  node->value = Align4(begin + 6 + 2 * units);
  const size_t value_bytes = node->type == 1 ? 2 * static_cast<size_t>(node->value_length) : node->value_length;
  node->children = Align4(node->value + value_bytes);
  if (node->value > node->end) node->value = node->end;
  if (node->children > node->end) node->children = node->end;
  return true;
}

// The value bytes of a node, bounded by the node.
size_t ValueBytes(const Node& node) {
  const size_t stated = node.type == 1 ? 2 * static_cast<size_t>(node.value_length) : node.value_length;
  return std::min(stated, node.end - node.value);
}

}  // namespace

bool CVersionResource::ParseBlock(const uint8_t* data, size_t size, std::string* error) {
  *this = CVersionResource();
  Node root;
  if (!ReadNode(data, size, 0, size, &root) || root.key != "VS_VERSION_INFO") {
    *error = "the version resource is not a VS_VERSION_INFO block";
    return false;
  }
  uint32_t signature = 0;
  if (ValueBytes(root) >= kFixedSize && Read32(data, root.end, root.value, &signature) && signature == kFixedSignature) {
    has_fixed_ = true;
    fixed_.signature = signature;
    Read32(data, root.end, root.value + 8, &fixed_.file_version_ms);
    Read32(data, root.end, root.value + 12, &fixed_.file_version_ls);
    Read32(data, root.end, root.value + 16, &fixed_.product_version_ms);
    Read32(data, root.end, root.value + 20, &fixed_.product_version_ls);
  }
  // Walk root -> (StringFileInfo -> table -> text | VarFileInfo -> Translation).
  for (size_t at = root.children; at < root.end;) {
    Node group;
    if (!ReadNode(data, size, at, root.end, &group)) break;
    at = Align4(group.end);
    for (size_t in = group.children; in < group.end;) {
      Node child;
      if (!ReadNode(data, size, in, group.end, &child)) break;
      in = Align4(child.end);
      if (group.key == "StringFileInfo") {
        StringTable table;
        table.key = child.key;
        for (size_t text_at = child.children; text_at < child.end;) {
          Node text;
          if (!ReadNode(data, size, text_at, child.end, &text)) break;
          text_at = Align4(text.end);
          table.values.emplace_back(text.key, ReadText(data, text.end, text.value, ValueBytes(text) / 2, nullptr));
        }
        tables_.push_back(std::move(table));
      } else if (group.key == "VarFileInfo" && child.key == "Translation" && translations_.empty()) {
        const size_t bytes = ValueBytes(child);
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
          uint32_t entry = 0;
          if (Read32(data, child.end, child.value + i, &entry)) translations_.push_back(entry);
        }
      }
    }
  }
  return true;
}

bool CVersionResource::ParseExecutable(const std::string& image, std::string* error) {
  *this = CVersionResource();
  const uint8_t* data = reinterpret_cast<const uint8_t*>(image.data());
  const size_t size = image.size();
  uint32_t pe = 0, signature = 0;
  if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !Read32(data, size, 0x3C, &pe) ||
      !Read32(data, size, pe, &signature) || signature != 0x00004550) {
    *error = "not a Windows executable (no MZ and PE headers)";
    return false;
  }
  uint16_t section_count = 0, optional_size = 0, magic = 0;
  const size_t coff = static_cast<size_t>(pe) + 4;
  const size_t optional = coff + 20;
  if (!Read16(data, size, coff + 2, &section_count) || !Read16(data, size, coff + 16, &optional_size) ||
      !Read16(data, size, optional, &magic) || (magic != 0x10B && magic != 0x20B)) {
    *error = "the executable's PE headers are cut short or of an unknown kind";
    return false;
  }
  const size_t directories = optional + (magic == 0x10B ? 96 : 112);
  uint32_t directory_count = 0, resource_rva = 0, resource_size = 0;
  if (!Read32(data, size, directories - 4, &directory_count) || directory_count < 3 ||
      directories + 3 * 8 > optional + optional_size || !Read32(data, size, directories + 16, &resource_rva) ||
      !Read32(data, size, directories + 20, &resource_size) || resource_rva == 0 || resource_size == 0) {
    *error = "the executable has no resources, so no version resource";
    return false;
  }

  // Where an address of the loaded image lies in the file.
  const size_t sections = optional + optional_size;
  auto file_offset = [&](uint32_t rva, uint32_t length, size_t* offset) {
    for (uint16_t i = 0; i < section_count; ++i) {
      const size_t header = sections + 40 * static_cast<size_t>(i);
      uint32_t address = 0, raw_size = 0, raw_pointer = 0;
      if (!Read32(data, size, header + 12, &address) || !Read32(data, size, header + 16, &raw_size) ||
          !Read32(data, size, header + 20, &raw_pointer)) {
        return false;
      }
      if (rva >= address && rva - address < raw_size && length <= raw_size - (rva - address)) {
        *offset = static_cast<size_t>(raw_pointer) + (rva - address);
        return *offset <= size && length <= size - *offset;
      }
    }
    return false;
  };
  size_t tree = 0;
  if (!file_offset(resource_rva, 16, &tree)) {
    *error = "the executable's resource directory lies outside its sections";
    return false;
  }
  const size_t tree_end = std::min(size, tree + static_cast<size_t>(resource_size));

  // The entry of a directory whose id is wanted (any id when wanted is negative, preferring
  // id 0): its offset field, or false.
  auto find_entry = [&](size_t directory, long wanted, uint32_t* target) {
    uint16_t named = 0, ids = 0;
    if (!Read16(data, tree_end, directory + 12, &named) || !Read16(data, tree_end, directory + 14, &ids)) return false;
    bool found = false;
    for (size_t i = 0; i < static_cast<size_t>(named) + ids; ++i) {
      uint32_t name = 0, offset = 0;
      if (!Read32(data, tree_end, directory + 16 + 8 * i, &name) ||
          !Read32(data, tree_end, directory + 20 + 8 * i, &offset)) {
        return false;
      }
      if ((name & 0x80000000u) != 0) continue;  // a named entry: never the version's
      if (wanted >= 0 ? name == static_cast<uint32_t>(wanted) : (!found || name == 0)) {
        *target = offset;
        found = true;
        if (wanted >= 0 || name == 0) return true;
      }
    }
    return found;
  };
  uint32_t level = 0;
  if (!find_entry(tree, kResourceTypeVersion, &level) || (level & 0x80000000u) == 0 ||
      !find_entry(tree + (level & 0x7FFFFFFFu), kVersionResourceId, &level) || (level & 0x80000000u) == 0 ||
      !find_entry(tree + (level & 0x7FFFFFFFu), -1, &level) || (level & 0x80000000u) != 0) {
    *error = "the executable has no version resource";
    return false;
  }
  uint32_t data_rva = 0, data_size = 0;
  size_t block = 0;
  if (!Read32(data, tree_end, tree + level, &data_rva) || !Read32(data, tree_end, tree + level + 4, &data_size) ||
      !file_offset(data_rva, data_size, &block)) {
    *error = "the executable's version resource lies outside its sections";
    return false;
  }
  return ParseBlock(data + block, data_size, error);
}

bool CVersionResource::FindText(uint32_t translation, const std::string& name, std::u16string* value) const {
  char key[16];
  std::snprintf(key, sizeof(key), "%04X%04X", TranslationLanguage(translation), TranslationCodePage(translation));
  for (const StringTable& table : tables_) {
    if (!EqualNoCase(table.key, key)) continue;
    for (const auto& text : table.values) {
      if (EqualNoCase(text.first, name)) {
        *value = text.second;
        return true;
      }
    }
    return false;
  }
  return false;
}

bool ReadWizardFileVersionText(const CVersionResource& resource, uint16_t user_language, std::u16string* text) {
  text->clear();
  const std::vector<uint32_t>& entries = resource.translations();
  if (entries.empty()) return false;
  const uint32_t chosen = entries[ChooseTranslation(entries.data(), entries.size(), user_language)];
  std::u16string value;
  if (!resource.FindText(chosen, "FileVersion", &value)) return false;
  for (char16_t c : value) {
    if (c != u' ') *text += c;
  }
  return true;
}
