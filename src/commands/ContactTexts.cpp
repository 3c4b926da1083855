#include "commands/ContactTexts.h"

namespace quillmere {

std::string ContactMessage(const Settings& settings) {
  return "有什么问题请联系软件作者 " + settings.contactNumber + "！！！";
}

std::string AdvertisingContactMessage(const Settings& settings) {
  return "如需投放广告，请联系软件客服" + settings.contactNumber;
}

std::string AdvertisingNotice(const Settings& settings) {
  return "广告位招商:有希望申请广告位的商家或者网站主以及卖家，请联系本软件作者QQ：" + settings.contactNumber +
         "，或者联系发送邮件到作者邮箱：" + settings.contactMail +
         "，邮件内容必须注明广告投放时间，广告位尺寸，小说网站优先，小说网站要注明是以什么形式投放，主要有文字"
         "连接形式，以及图片形式，文字连接形式在本软件的搜索结果中会显示，具体价格联系作者后详谈，如果希望合作，"
         "请QQ或者邮件联系";
}

}  // namespace quillmere
