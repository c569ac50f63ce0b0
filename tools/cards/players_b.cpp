// Cards 12 to 23, same columns as players_a.cpp.

#include "tools/cards/card_content.h"

namespace cards {

// Continues the numbering of playersPart1, so the row at position r here is card 12 + r: the third
// row has index 14, takes look 14 and is printed as number 15. That holds only while the first
// part keeps its twelve rows and comes first. A player added after the last row here moves no
// existing card, but needs a look of its own and a higher kCardCount; until then drawSeriesCard
// deals an invented player for that index. The list is built anew on each call and returned by
// value, so a caller that changes its copy does not affect later calls.
std::vector<Player> playersPart2() {
  using enum Position;
  using enum Foot;
  // The texts repeat facts from the columns, so the two have to be edited together. The fun facts
  // and interviews agree in gender with the woman flag, several answers speak of the player's
  // position, and one interview asks about shirt number 1, which is that row's shirt. Each
  // interview has three questions in bold tags, with one line break before the answer and an empty
  // line before the next question; the last answer ends without a break. The three goalkeepers
  // have zero goals and assists and fill the last two numbers, for example 690 saves and 97
  // matches without conceding.
  return {
      {"Leonor Ferrabraz", true, "Portugal", 10, Defender, 27, 171, 2, Right, 188, 9, 33, 0, 0,
       "Elle a fait le tour de son île à vélo en une seule journée.",
       "<b>Ton poste préféré ?</b>\n"
       "Latérale droite : je défends et je monte attaquer, j'aime tout faire !\n\n"
       "<b>Un mot pour te décrire ?</b>\n"
       "Têtue ! Je ne laisse jamais filer une attaquante.\n\n"
       "<b>Ta douceur préférée ?</b>\n"
       "Les pastéis de nata encore tièdes de la boulangerie du port."},
      {"Santiago Echeverlaza", false, "Argentine", 1, Forward, 25, 176, 10, Left, 139, 71, 28, 0, 0,
       "Il a fabriqué son premier but avec deux chaises et un drap.",
       "<b>Quel est ton but le plus fou ?</b>\n"
       "Une reprise de volée sous la pluie. J'étais trempé et très content !\n\n"
       "<b>Tu as un porte-bonheur ?</b>\n"
       "Un vieux bracelet tressé par mon petit frère.\n\n"
       "<b>Un conseil ?</b>\n"
       "Entraîne ton mauvais pied : un jour, il deviendra ton ami."},
      {"Ernest Ekobéna", false, "Cameroun", 2, Goalkeeper, 31, 193, 16, Left, 256, 0, 0, 690, 97,
       "Il arrête les tirs, mais il est aussi champion de danse de son quartier.",
       "<b>Quel est le secret d'un bon gardien ?</b>\n"
       "Être calme comme un lac, et rapide comme un éclair.\n\n"
       "<b>Ton arrêt préféré ?</b>\n"
       "Un penalty en finale, arrêté du bout des doigts.\n\n"
       "<b>Tu parles beaucoup sur le terrain ?</b>\n"
       "Tout le temps ! Je guide mes défenseurs comme une boussole."},
      {"Bakary Diawaré", false, "Mali", 5, Midfielder, 23, 181, 18, Right, 97, 14, 38, 0, 0,
       "Il joue du djembé pour mettre l'ambiance dans le bus de l'équipe.",
       "<b>Comment t'entraînes-tu ?</b>\n"
       "Je cours sur la colline derrière chez moi, chaque matin.\n\n"
       "<b>Ton moment préféré du match ?</b>\n"
       "Quand je récupère le ballon et que toute l'équipe repart à l'attaque.\n\n"
       "<b>Ta musique d'avant-match ?</b>\n"
       "Celle de mon djembé, bien sûr !"},
      {"Inès Medjkane", true, "Algérie", 0, Forward, 24, 167, 9, Left, 112, 64, 22, 0, 0,
       "Elle a marqué trois buts de la tête en un seul match.",
       "<b>Tu te souviens de ton premier club ?</b>\n"
       "Oui, j'étais la seule fille. Aujourd'hui, l'équipe compte vingt joueuses !\n\n"
       "<b>Ton geste favori ?</b>\n"
       "La frappe enroulée dans le petit filet.\n\n"
       "<b>Que manges-tu après un match ?</b>\n"
       "Une chorba bien chaude, comme chez ma tante."},
      {"Youssef Ben Hadria", false, "Tunisie", 8, Defender, 28, 184, 15, Right, 211, 16, 12, 0, 0,
       "Il a un jour sauvé un ballon sur la ligne… avec le nez !",
       "<b>Ton meilleur souvenir ?</b>\n"
       "La première fois que j'ai porté le maillot de mon pays. J'en avais des frissons.\n\n"
       "<b>Et ce ballon sauvé avec le nez ?</b>\n"
       "Ça m'a chatouillé, mais on a gagné !\n\n"
       "<b>Ta passion en dehors du foot ?</b>\n"
       "La pêche avec mon grand-père, au lever du soleil."},
      {"Noah Brüggimann", false, "Suisse", 11, Goalkeeper, 26, 190, 1, Right, 134, 0, 0, 402, 55,
       "L'hiver, il s'entraîne à plonger dans la neige.",
       "<b>Pourquoi le numéro 1 ?</b>\n"
       "C'était celui de mon premier maillot, bien trop grand pour moi.\n\n"
       "<b>Ton truc pour rester concentré ?</b>\n"
       "Je compte les nuages quand le ballon est loin.\n\n"
       "<b>Tu aimes la montagne ?</b>\n"
       "Oui, je fais du ski. Mais prudemment : mes mains valent de l'or !"},
      {"Daan Hoogveldt", false, "Pays-Bas", 5, Defender, 22, 192, 23, Both, 71, 5, 11, 0, 0,
       "Il vient à l'entraînement à vélo, même quand il pleut.",
       "<b>Tu es très grand, ça aide ?</b>\n"
       "Pour les têtes, oui. Pour passer les portes, beaucoup moins !\n\n"
       "<b>Ton plus beau match ?</b>\n"
       "Un match nul contre la meilleure équipe du championnat. On a tout donné.\n\n"
       "<b>Ta recette porte-bonheur ?</b>\n"
       "Les poffertjes de ma tante, avec beaucoup de sucre glace."},
      {"Elsa Lindqvarn", true, "Suède", 7, Goalkeeper, 28, 180, 1, Left, 176, 0, 0, 498, 70,
       "Elle a arrêté quatre penalties d'affilée lors d'une séance de tirs au but.",
       "<b>Qu'est-ce qui te plaît dans les buts ?</b>\n"
       "Je vois tout le terrain, comme du haut d'un phare.\n\n"
       "<b>Comment te prépares-tu aux penalties ?</b>\n"
       "Je respire lentement et je souris à la tireuse.\n\n"
       "<b>Ton conseil ?</b>\n"
       "N'aie pas peur de te tromper : même les meilleures gardiennes prennent des buts."},
      {"Eirik Solbakkvik", false, "Norvège", 10, Midfielder, 24, 179, 20, Left, 118, 19, 44, 0, 0,
       "Il a grandi sur une île où le terrain de foot longeait un fjord.",
       "<b>Tu as déjà perdu un ballon dans le fjord ?</b>\n"
       "Plein de fois ! Mon père allait le chercher en barque.\n\n"
       "<b>Qu'est-ce qui te rend heureux ?</b>\n"
       "Une longue passe qui arrive pile dans la course d'un copain.\n\n"
       "<b>Ton goûter préféré ?</b>\n"
       "Les gaufres en forme de cœur, avec de la confiture."},
      {"Freja Mørkholt", true, "Danemark", 3, Midfielder, 23, 169, 22, Right, 89, 17, 41, 0, 0,
       "Elle collectionne les chaussettes aux motifs rigolos.",
       "<b>Tu as combien de paires de chaussettes ?</b>\n"
       "Plus de cent ! Celles avec des pingouins sont mes préférées.\n\n"
       "<b>Ton meilleur souvenir ?</b>\n"
       "Un but marqué devant mes grands-parents, venus au stade pour la première fois.\n\n"
       "<b>Un conseil ?</b>\n"
       "Sois gentil avec tes adversaires : eux aussi aiment le foot."},
      {"Cillian Brennagh", false, "Irlande", 10, Defender, 29, 185, 6, Left, 240, 21, 17, 0, 0,
       "Il joue de la flûte irlandaise lors des fêtes du club.",
       "<b>Comment as-tu découvert le foot ?</b>\n"
       "Dans un champ plein de moutons. Ils étaient de très mauvais défenseurs !\n\n"
       "<b>Ton point fort ?</b>\n"
       "Les tacles propres, sans jamais toucher la jambe.\n\n"
       "<b>Ta chanson préférée ?</b>\n"
       "Celle de nos supporters : elle parle d'un trèfle qui porte chance."},
  };
}

}  // namespace cards
