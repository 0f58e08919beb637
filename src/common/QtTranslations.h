#pragma once

namespace common {

// Qt's own texts (file dialogs, standard buttons, the web views' menus) in Chinese, whatever the system's language:
// the program speaks nothing else. The translator lives as long as the application. False when Qt's Chinese
// catalogue is not installed; Qt then keeps its English texts.
bool installQtTranslations();

} // namespace common
