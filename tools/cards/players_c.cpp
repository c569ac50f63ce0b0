// Cards 24 to 34, same columns as players_a.cpp.

#include "tools/cards/card_content.h"

namespace cards {

// Builds the eleven rows afresh on each call and hands the caller its own vector. Row order
// carries meaning: the first row is card 24 and the last is card 34. lookFor reads players() by
// card id and skinTones walks it in order, so a row added, removed or moved changes other cards'
// portraits too. Age matters there as well: a man under 24, such as card 27 at 22, is never given
// a beard.
std::vector<Player> playersPart3() {
  using enum Position;
  using enum Foot;
  // The country must match a key of skinRange letter for letter, accents included; "France" and
  // "Canada" have no key and get the full range of tones. The number after it is the club, used as
  // an index into clubs(), where a bad value throws. The two numbers before the texts are filled
  // for goalkeepers only (cards 30 and 31) and stay 0, 0 for the others. The interview is one
  // string made of adjacent literals, so a comma between its lines would start a new field. Each
  // question sits in bold, with a blank line after each answer but the last.
  return {
      {"Kacper Wiśniowiec", false, "Pologne", 4, Forward, 26, 183, 19, Right, 147, 66, 20, 0, 0,
       "Il a appris à tirer en visant une vieille porte de grange.",
       "<b>Comment tires-tu si fort ?</b>\n"
       "J'ai frappé contre la porte de la grange pendant des années. Elle tient toujours debout !\n\n"
       "<b>Ton match inoubliable ?</b>\n"
       "Trois buts un jour de neige. Le ballon était orange pour qu'on le voie.\n\n"
       "<b>Ton plat préféré ?</b>\n"
       "Les pierogi de ma mamie. Je peux en manger vingt !"},
      {"Emiliano Barrientes", false, "Mexique", 6, Midfielder, 27, 173, 8, Right, 190, 28, 51, 0, 0,
       "Il porte toujours un bracelet aux couleurs de son village.",
       "<b>Qui est ton plus grand supporter ?</b>\n"
       "Mon grand-père. Il vient à chaque match avec son grand chapeau.\n\n"
       "<b>Qu'aimes-tu dans le foot ?</b>\n"
       "La fête après le match, avec les deux équipes ensemble.\n\n"
       "<b>Un conseil ?</b>\n"
       "Bois de l'eau, dors bien et mange des légumes. Oui, même les poivrons !"},
      {"Valentina Calambás", true, "Colombie", 4, Forward, 24, 166, 11, Left, 103, 52, 29, 0, 0,
       "Elle danse la cumbia pour fêter chacun de ses buts.",
       "<b>Ta célébration est célèbre, non ?</b>\n"
       "Oui ! Maintenant, toute l'équipe danse avec moi.\n\n"
       "<b>Qui t'a appris à jouer ?</b>\n"
       "Mes voisins, sur un petit terrain en terre rouge.\n\n"
       "<b>Qu'est-ce qui te rend fière ?</b>\n"
       "Voir des petites filles porter mon numéro dans les tribunes."},
      {"Kwabena Appiadu", false, "Ghana", 0, Forward, 22, 177, 7, Right, 79, 33, 25, 0, 0,
       "Il fait ses gammes au piano tous les matins.",
       "<b>Le piano et le football, c'est pareil ?</b>\n"
       "Un peu : il faut du rythme et beaucoup d'entraînement.\n\n"
       "<b>Ton geste préféré ?</b>\n"
       "Le crochet, pour faire tourner la tête du défenseur.\n\n"
       "<b>Ton repas avant un match ?</b>\n"
       "Un riz jollof, préparé par ma mère."},
      {"Chidera Olumba", true, "Nigeria", 9, Midfielder, 25, 172, 5, Both, 128, 20, 36, 0, 0,
       "Elle a été élue deux fois joueuse la plus fair-play du championnat.",
       "<b>C'est quoi, le fair-play ?</b>\n"
       "C'est aider une adversaire à se relever, et dire bravo quand elle joue bien.\n\n"
       "<b>Ton endroit préféré sur le terrain ?</b>\n"
       "Le rond central. De là, je vois tout !\n\n"
       "<b>Tu as une passion secrète ?</b>\n"
       "Je fais des beignets avec ma grand-mère. Nos puff-puff sont les meilleurs !"},
      {"Florian Rainwaldner", false, "Autriche", 7, Defender, 27, 187, 13, Right, 199, 11, 16, 0, 0,
       "Il a grandi dans une ferme et s'entraînait en bottes.",
       "<b>Tu t'entraînais vraiment en bottes ?</b>\n"
       "Oui ! Après ça, les crampons semblent légers comme des plumes.\n\n"
       "<b>Ton point fort ?</b>\n"
       "Le jeu de tête. Les vaches de la ferme m'ont vu m'entraîner pendant des heures.\n\n"
       "<b>Ta douceur préférée ?</b>\n"
       "Le strudel aux pommes, avec beaucoup de sucre glace."},
      {"Petros Anemogianis", false, "Grèce", 8, Goalkeeper, 33, 188, 12, Right, 320, 0, 0, 812, 118,
       "C'est le joueur le plus âgé de la série, et toujours le premier à l'entraînement.",
       "<b>Quel est ton secret pour durer ?</b>\n"
       "Bien dormir, bien manger, et rire beaucoup avec les copains.\n\n"
       "<b>Ton plus bel arrêt ?</b>\n"
       "Un ballon détourné du bout du gant, juste avant la fin du match.\n\n"
       "<b>Un message pour les jeunes gardiens ?</b>\n"
       "Tomber, ce n'est pas grave. Le plus important, c'est de se relever vite."},
      {"Camille Rouvenac", true, "France", 1, Goalkeeper, 24, 178, 16, Right, 92, 0, 0, 286, 38,
       "Elle tient un carnet où elle dessine chacun de ses grands arrêts.",
       "<b>Pourquoi un carnet ?</b>\n"
       "Pour me souvenir de mes arrêts… et de mes erreurs, pour progresser.\n\n"
       "<b>Ta plus grande fierté ?</b>\n"
       "Ma première sélection en équipe nationale. J'ai pleuré de joie !\n\n"
       "<b>Tu préfères plonger à droite ou à gauche ?</b>\n"
       "Des deux côtés ! Mais je m'entraîne plus à gauche."},
      {"Facundo Irazoqui", false, "Uruguay", 3, Defender, 25, 182, 2, Left, 131, 7, 19, 0, 0,
       "Il sait reconnaître toutes les constellations du ciel.",
       "<b>Pourquoi les étoiles ?</b>\n"
       "Mon père m'emmenait les regarder après les matchs, allongés dans l'herbe.\n\n"
       "<b>Ton rôle dans l'équipe ?</b>\n"
       "Je suis celui qui rassure tout le monde quand le match devient stressant.\n\n"
       "<b>Ta devise ?</b>\n"
       "Une équipe, c'est comme un ciel : chaque étoile compte."},
      {"Aoi Hanazono", true, "Japon", 6, Forward, 21, 160, 13, Right, 64, 29, 18, 0, 0,
       "Elle fabrique des porte-clés en forme de ballon pour toute son équipe.",
       "<b>Tu es petite, c'est un avantage ?</b>\n"
       "Oui ! Je me faufile partout, comme une souris.\n\n"
       "<b>Ton repas préféré ?</b>\n"
       "Des onigiri préparés le matin du match.\n\n"
       "<b>Ton rêve ?</b>\n"
       "Ouvrir une école de foot pour les enfants de ma ville."},
      {"Maëlle Bergevin", true, "Canada", 11, Midfielder, 22, 174, 21, Left, 67, 12, 27, 0, 0,
       "Elle a appris le foot sur un terrain bordé d'érables.",
       "<b>Tu joues aussi au hockey ?</b>\n"
       "L'hiver, oui ! Ça m'apprend à garder l'équilibre.\n\n"
       "<b>Ton plus beau souvenir ?</b>\n"
       "Un but en finale de la coupe des jeunes, à quinze ans.\n\n"
       "<b>Ton petit-déjeuner de championne ?</b>\n"
       "Des pancakes au sirop d'érable, bien sûr !"},
  };
}

}  // namespace cards
