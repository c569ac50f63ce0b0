// Cards 00 to 11. Columns: name, woman, country, club, position, age,
// height (cm), shirt, strong foot, matches, goals, assists, saves,
// matches without conceding, a fun fact, the interview.

#include "tools/cards/card_content.h"

namespace cards {

// Row order is part of the data. drawSeriesCard takes the player and the look with the same index
// and prints that index plus one, so the first row here goes with look 0 and card number 1. Moving
// a row gives its player another portrait and number, and inserting one shifts everybody after it,
// playersPart2 included. The number of rows has to agree with kCardCount too: a missing row makes
// the checked access to players() fail at the last index. The names are string literals, which
// live as long as the program, so a copied Player can go on pointing at them.
std::vector<Player> playersPart1() {
  using enum Position;
  using enum Foot;
  // Values are matched to fields by position alone, so swapping two neighbouring numbers, such as
  // matches and goals, still compiles and only shows on the card. In the goalkeeper's row, 212, 0,
  // 0, 540, 81 reads as 212 matches, no goals, no assists, 540 saves and 81 matches without
  // conceding; the outfield rows end their numbers with two zeros instead. The club is an index
  // counted from 0, and as 11 is used, clubs() needs at least twelve entries. The interview is one
  // string made of adjacent literals: a comma between two of them would start a new column.
  return {
      {"Malo Bréhaut", false, "France", 0, Forward, 23, 178, 9, Right, 124, 58, 21, 0, 0,
       "Il a appris à jongler avec une pomme dans le verger de sa grand-mère.",
       "<b>Quand as-tu commencé le foot ?</b>\n"
       "À cinq ans, dans la cour de l'école. Mon ballon était plus grand que moi !\n\n"
       "<b>Ton rituel avant un match ?</b>\n"
       "Je lace d'abord la chaussure gauche, puis je chante dans ma tête.\n\n"
       "<b>Un conseil pour les enfants ?</b>\n"
       "Amusez-vous et passez le ballon : un but, ça se fête à plusieurs."},
      {"Awa Sagnane", true, "Sénégal", 2, Midfielder, 25, 168, 8, Left, 141, 27, 49, 0, 0,
       "Elle court si vite que ses coéquipières l'appellent « la gazelle ».",
       "<b>Qui t'a donné envie de jouer ?</b>\n"
       "Mon grand frère. Il me laissait garder les buts… jusqu'au jour où j'ai marqué contre lui !\n\n"
       "<b>Ce que tu préfères sur le terrain ?</b>\n"
       "La passe qui fait sourire l'attaquante.\n\n"
       "<b>Et en dehors du terrain ?</b>\n"
       "Je dessine des bandes dessinées sur mon équipe."},
      {"Tiago Albernaz", false, "Brésil", 4, Forward, 21, 172, 11, Right, 88, 34, 30, 0, 0,
       "Il sait faire rebondir le ballon 500 fois sur sa tête sans le faire tomber.",
       "<b>Où as-tu appris à dribbler ?</b>\n"
       "Sur la plage, pieds nus. Le sable, c'est le meilleur professeur !\n\n"
       "<b>Ton geste préféré ?</b>\n"
       "Le petit pont. Mais je dis toujours pardon après.\n\n"
       "<b>Ton rêve ?</b>\n"
       "Jouer un match avec tous mes cousins. Nous sommes vingt-deux, ça tombe bien !"},
      {"Haruto Minase", false, "Japon", 11, Midfielder, 27, 175, 10, Both, 203, 41, 77, 0, 0,
       "Il plie un petit oiseau en papier après chaque victoire.",
       "<b>Quel est ton point fort ?</b>\n"
       "Je regarde beaucoup autour de moi avant de recevoir le ballon.\n\n"
       "<b>Un souvenir drôle ?</b>\n"
       "Un jour, j'ai fait une passe parfaite… à l'arbitre !\n\n"
       "<b>Ton plat préféré ?</b>\n"
       "Les ramen de mon père, le dimanche soir."},
      {"Yanis Lamrani", false, "Maroc", 1, Defender, 26, 186, 4, Right, 167, 12, 9, 0, 0,
       "Il n'a jamais reçu de carton rouge de toute sa carrière.",
       "<b>C'est comment, d'être défenseur ?</b>\n"
       "C'est comme être le gardien du château : personne ne passe !\n\n"
       "<b>Ta plus belle qualité ?</b>\n"
       "Je ne lâche jamais, même à la dernière minute.\n\n"
       "<b>Que fais-tu pour te reposer ?</b>\n"
       "Je joue aux échecs avec ma petite sœur. Elle gagne souvent."},
      {"Koffi Bléhoué", false, "Côte d'Ivoire", 5, Goalkeeper, 29, 191, 1, Right, 212, 0, 0, 540, 81,
       "Ses gants portent les prénoms de ses trois enfants.",
       "<b>Pourquoi es-tu devenu gardien ?</b>\n"
       "J'adorais plonger dans l'herbe. Alors j'ai trouvé le poste idéal !\n\n"
       "<b>Tu as peur des tirs puissants ?</b>\n"
       "Non, j'ai plutôt peur des araignées.\n\n"
       "<b>Ton conseil ?</b>\n"
       "Regarde toujours le ballon, jusqu'au bout."},
      {"Pierre-Louis Castagnol", false, "France", 7, Defender, 30, 183, 5, Left, 298, 19, 24, 0, 0,
       "C'est le capitaine : il connaît le prénom de tous les ramasseurs de balles.",
       "<b>Qu'est-ce qu'un bon capitaine ?</b>\n"
       "Quelqu'un qui encourage les autres, surtout quand ça va mal.\n\n"
       "<b>Ton meilleur souvenir ?</b>\n"
       "La coupe gagnée avec l'équipe de mon village, quand j'avais dix ans.\n\n"
       "<b>Tu cuisines ?</b>\n"
       "Oui ! Mon gratin est célèbre dans tout le vestiaire."},
      {"Lina Peeterbroeck", true, "Belgique", 3, Forward, 22, 170, 7, Left, 76, 39, 15, 0, 0,
       "Elle a marqué un but du milieu de terrain lors de son tout premier match.",
       "<b>Comment as-tu fêté ton premier but ?</b>\n"
       "J'ai fait la roue ! Puis j'ai eu un peu mal à la tête.\n\n"
       "<b>Qui est ton modèle ?</b>\n"
       "Ma maman, qui entraîne les petits de mon ancien club.\n\n"
       "<b>Ton goûter préféré ?</b>\n"
       "Une gaufre bien chaude, évidemment !"},
      {"Matteo Scarpinelli", false, "Italie", 9, Midfielder, 28, 177, 6, Right, 231, 22, 58, 0, 0,
       "Il parle quatre langues et chante l'opéra sous la douche.",
       "<b>Quel est ton rôle dans l'équipe ?</b>\n"
       "Je suis le chef d'orchestre : j'organise le jeu.\n\n"
       "<b>Un secret pour bien passer ?</b>\n"
       "Lever la tête avant de recevoir le ballon.\n\n"
       "<b>Ton endroit préféré ?</b>\n"
       "La cuisine de ma nonna, qui sent toujours la sauce tomate."},
      {"Jonas Kettelhake", false, "Allemagne", 11, Defender, 24, 189, 3, Left, 102, 8, 14, 0, 0,
       "Il construit des maquettes de stades pendant les vacances.",
       "<b>Tu aimes les duels ?</b>\n"
       "Oui, mais toujours avec fair-play. Je tends la main après chaque faute.\n\n"
       "<b>Ton petit truc avant le match ?</b>\n"
       "Je mange un bretzel et je bois un grand verre d'eau.\n\n"
       "<b>Ton conseil aux enfants ?</b>\n"
       "L'entraînement, c'est comme les devoirs : un peu chaque jour !"},
      {"Lucía Arrabal", true, "Espagne", 8, Midfielder, 26, 165, 14, Right, 154, 31, 62, 0, 0,
       "Elle a appris à jouer dans une ruelle, avec une balle en chiffons.",
       "<b>Comment décrirais-tu ton jeu ?</b>\n"
       "Rapide et plein de petites passes, comme une danse.\n\n"
       "<b>Ton pire souvenir ?</b>\n"
       "Un penalty raté en finale. Mais j'ai appris à me relever.\n\n"
       "<b>Que fais-tu le dimanche ?</b>\n"
       "Une grande paella avec toute la famille."},
      {"Zéphyr", false, "France", 6, Forward, 20, 174, 17, Right, 58, 26, 19, 0, 0,
       "Son surnom vient du vent : personne n'arrive à le rattraper.",
       "<b>D'où vient ton surnom ?</b>\n"
       "Mon premier entraîneur disait que je passais comme un courant d'air !\n\n"
       "<b>Et ton vrai prénom ?</b>\n"
       "C'est un secret. Seule ma grand-mère l'utilise encore.\n\n"
       "<b>Ta célébration ?</b>\n"
       "Je fais semblant de m'envoler, les bras écartés."},
  };
}

}  // namespace cards
