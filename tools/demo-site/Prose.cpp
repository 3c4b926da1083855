#include "Prose.h"

#include <array>
#include <string_view>

namespace quillmere::demo {
namespace {

// Plain everyday words, put together at random; every character is in GBK.
// None of them may hold '<', '>', '&' or '"': the pages carry them unescaped.
constexpr std::array<std::string_view, 48> People = {
    "少年", "少女", "老人", "剑客", "书生", "掌柜", "船夫", "猎户", "道士", "和尚", "将军", "公主",
    "商人", "孩童", "师父", "弟子", "樵夫", "渔翁", "琴师", "画师", "郎中", "铁匠", "更夫", "信使",
    "守卫", "旅人", "客人", "乡亲", "姑娘", "掌门", "长老", "书童", "厨子", "马夫", "货郎", "卦师",
    "哑巴", "瞎子", "账房", "伙计", "县令", "捕快", "寡妇", "邻居", "小贩", "老板", "乞丐", "舞姬"};

constexpr std::array<std::string_view, 40> Places = {
    "山门", "古城", "长街", "渡口", "石桥", "竹林", "松林", "山谷", "峡谷", "荒原",
    "雪山", "湖边", "江畔", "河岸", "小镇", "客栈", "酒楼", "茶馆", "书院", "寺庙",
    "宫殿", "城墙", "庭院", "井台", "集市", "田埂", "码头", "灯塔", "驿站", "祠堂",
    "药铺", "当铺", "后院", "阁楼", "山洞", "林间", "桥头", "巷口", "屋檐", "船舱"};

constexpr std::array<std::string_view, 48> Things = {
    "灯火", "月光", "星光", "晨雾", "暮色", "秋风", "春雨", "冬雪", "长剑", "短刀", "铜镜", "玉佩",
    "古琴", "书卷", "地图", "木匣", "令牌", "药瓶", "灯笼", "马车", "小船", "石碑", "铁门", "钟声",
    "鼓声", "笛声", "脚印", "影子", "火光", "烟尘", "云海", "雷声", "风声", "流水", "落叶", "花瓣",
    "青草", "野鹤", "白马", "黑猫", "老狗", "飞鸟", "鱼群", "信笺", "茶盏", "酒壶", "斗笠", "蓑衣"};

constexpr std::array<std::string_view, 36> Verbs = {
    "望着", "走过", "推开", "拾起", "放下", "藏起", "记得", "想起", "听见", "看见", "寻找", "等待",
    "守着", "穿过", "越过", "绕过", "翻开", "合上", "点亮", "吹灭", "握住", "松开", "追上", "拦住",
    "问起", "带走", "擦去", "收好", "画下", "写下", "送来", "摸到", "捧着", "背着", "扶着", "比划着"};

constexpr std::array<std::string_view, 28> Adjectives = {
    "古老", "安静", "明亮", "昏暗", "寒冷", "温暖", "遥远", "熟悉", "陌生", "破旧",
    "崭新", "细长", "宽阔", "狭窄", "幽深", "清澈", "浑浊", "沉重", "轻快", "苍白",
    "金色", "银色", "青色", "赤红", "漆黑", "雪白", "小小", "湿漉漉"};

constexpr std::array<std::string_view, 16> Adverbs = {
    "缓缓", "悄悄", "忽然", "终于", "依旧", "仍然", "慢慢", "轻轻",
    "默默", "匆匆", "只好", "还是", "一直", "随手", "索性", "不禁"};

constexpr std::array<std::string_view, 6> Ends = {"。", "。", "。", "！", "？", "……"};

constexpr std::array<std::string_view, 12> TitleEnds = {"记", "传", "录", "志", "行", "谣",
                                                        "歌", "图", "纪", "谱", "梦", "谈"};

constexpr std::array<std::string_view, 26> Surnames = {"林", "陈", "周", "吴", "郑", "王", "李", "张", "刘",
                                                       "赵", "孙", "钱", "许", "何", "沈", "韩", "杨", "朱",
                                                       "秦", "萧", "叶", "苏", "陆", "顾", "白", "温"};

constexpr std::array<std::string_view, 24> GivenNames = {"青", "云", "风", "雨", "山", "川", "月", "星",
                                                         "明", "远", "清", "澜", "舟", "岚", "衡", "墨",
                                                         "安", "宁", "然", "竹", "溪", "晴", "禾", "砚"};

template <std::size_t N>
std::string_view Pick(Rng& rng, const std::array<std::string_view, N>& words) {
  return words[static_cast<std::size_t>(rng.Between(0, static_cast<int>(N) - 1))];
}

std::string Noun(Rng& rng) {
  switch (rng.Between(0, 2)) {
    case 0: return std::string(Pick(rng, People));
    case 1: return std::string(Pick(rng, Places));
    default: return std::string(Pick(rng, Things));
  }
}

std::string Clause(Rng& rng) {
  std::string out;
  switch (rng.Between(0, 4)) {
    case 0:
      out.append(Pick(rng, People)).append(Pick(rng, Verbs)).append(Pick(rng, Adjectives)).append("的").append(Pick(rng, Things));
      break;
    case 1:
      out.append(Pick(rng, People)).append("在").append(Pick(rng, Places)).append(Pick(rng, Verbs)).append(Noun(rng));
      break;
    case 2:
      out.append(Pick(rng, Adjectives)).append("的").append(Pick(rng, Things)).append(Pick(rng, Adverbs)).append("落在").append(Pick(rng, Places));
      break;
    case 3:
      out.append(Pick(rng, Adverbs)).append(Pick(rng, Verbs)).append(Pick(rng, Things));
      break;
    default:
      out.append(Pick(rng, Places)).append("里的").append(Pick(rng, People)).append(Pick(rng, Adverbs)).append(Pick(rng, Verbs)).append(Noun(rng));
      break;
  }
  return out;
}

}  // namespace

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Rng::Between(int lo, int hi) {
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return lo + static_cast<int>(Next() % span);
}

std::uint64_t Seed(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  Rng rng(a * 0x100000001B3ull ^ (b + 0x51ED27ull) * 0x2545F4914F6CDD1Dull ^ (c + 0x3C6EF372ull) * 0xD6E8FEB86659FD93ull);
  rng.Next();
  return rng.Next();
}

std::string BookTitle(Rng& rng) {
  std::string out;
  switch (rng.Between(0, 3)) {
    case 0: out.append(Pick(rng, Adjectives)).append(Pick(rng, Things)); break;
    case 1: out.append(Pick(rng, Places)).append(Pick(rng, People)); break;
    case 2: out.append(Pick(rng, Things)).append("与").append(Pick(rng, Things)); break;
    default: out.append(Pick(rng, Places)).append(Pick(rng, Things)); break;
  }
  return out.append(Pick(rng, TitleEnds));
}

std::string AuthorName(Rng& rng) {
  std::string out(Pick(rng, Surnames));
  out.append(Pick(rng, GivenNames));
  if (rng.OneIn(2)) out.append(Pick(rng, GivenNames));
  return out;
}

std::string Phrase(Rng& rng) {
  std::string out;
  switch (rng.Between(0, 2)) {
    case 0: out.append(Pick(rng, Adjectives)).append("的").append(Pick(rng, Things)); break;
    case 1: out.append(Pick(rng, Places)).append(Pick(rng, Things)); break;
    default: out.append(Pick(rng, Verbs)).append(Noun(rng)); break;
  }
  return out;
}

std::string Sentence(Rng& rng) {
  std::string out = Clause(rng);
  for (int more = rng.Between(0, 2); more > 0; --more) out.append("，").append(Clause(rng));
  return out.append(Pick(rng, Ends));
}

std::string Paragraph(Rng& rng) {
  std::string out;
  for (int n = rng.Between(2, 5); n > 0; --n) out.append(Sentence(rng));
  return out;
}

}  // namespace quillmere::demo
