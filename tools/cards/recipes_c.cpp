// Favourite dishes of cards 24 to 34.

#include "tools/cards/card_content.h"

namespace cards {

// Builds eleven dishes and returns them by value, in the same field order for each: title,
// picture, duration with yield, ingredients, preparation. The using enum line lets the table name
// its Dish values without a prefix, and its effect ends with the function. The entries hold no
// index, so their order must not be changed casually. The range 24 to 34 has eleven places (34 -
// 24 + 1), and 34 is also the highest index make_album_scene.cpp reads with kCards = 35, so one
// more dish at the end would fall past that range.
std::vector<Recipe> recipesPart3() {
  using enum Dish;
  // A step ends at its \n, not at the end of a literal: step 4 of Puff-puff spans two literals,
  // and the first closes with a space so that the warning about hot oil follows on the same line.
  // A changed amount may need changing in several fields, as the 8 of Arepas stands in the yield
  // and again in step 3. Moussaka has 10 ingredients, the most here; readCards in
  // make_album_scene.cpp refuses a food record with an eleventh. Duration and yield share one
  // text, parted by a middle dot.
  return {
      {"Pierogi", Dumplings, "1 h 30 · 4 personnes",
       {{"Farine", "400 g"}, {"Eau tiède", "20 cl"}, {"Œuf", "1"}, {"Pommes de terre", "500 g"}, {"Fromage blanc", "250 g"},
        {"Oignon", "1"}, {"Beurre", "40 g"}, {"Crème aigre", "4 c. à soupe"}, {"Sel", "1 pincée"}},
       "<b>1.</b> Mélange la farine, l'œuf, le sel et l'eau, puis pétris jusqu'à obtenir une pâte souple.\n"
       "<b>2.</b> Écrase les pommes de terre cuites avec le fromage blanc et l'oignon doré dans le beurre.\n"
       "<b>3.</b> Étale la pâte, découpe des ronds avec un verre et garnis-les de farce.\n"
       "<b>4.</b> Plie-les en demi-lunes et pince bien les bords.\n"
       "<b>5.</b> Un adulte les fait cuire 3 minutes dans l'eau bouillante. Sers avec la crème aigre."},
      {"Tacos au poulet", Tacos, "30 min · 4 personnes",
       {{"Tortillas de maïs", "8"}, {"Blancs de poulet", "2"}, {"Avocat", "1"}, {"Tomates", "2"}, {"Salade", "4 feuilles"},
        {"Fromage râpé", "80 g"}, {"Citron vert", "1"}, {"Cumin", "1 pincée"}, {"Coriandre", "1 petit bouquet"}},
       "<b>1.</b> Un adulte fait cuire le poulet en lamelles avec le cumin et un filet de citron vert.\n"
       "<b>2.</b> Coupe les tomates en dés et écrase l'avocat avec un peu de citron.\n"
       "<b>3.</b> Réchauffe les tortillas 30 secondes dans une poêle sèche.\n"
       "<b>4.</b> Garnis chaque tortilla de salade, de poulet, de tomate, d'avocat et de fromage.\n"
       "<b>5.</b> Ajoute la coriandre, plie et croque !"},
      {"Arepas au fromage", Arepas, "35 min · 8 arepas",
       {{"Farine de maïs précuite", "300 g"}, {"Eau tiède", "40 cl"}, {"Sel", "1 c. à café"}, {"Fromage râpé", "150 g"},
        {"Beurre", "30 g"}},
       "<b>1.</b> Mélange la farine de maïs et le sel, puis verse l'eau tiède petit à petit.\n"
       "<b>2.</b> Pétris 3 minutes : la pâte doit être douce comme de la pâte à modeler.\n"
       "<b>3.</b> Forme 8 boules et aplatis-les en galettes épaisses.\n"
       "<b>4.</b> Avec un adulte, fais-les dorer 6 minutes de chaque côté dans une poêle beurrée.\n"
       "<b>5.</b> Ouvre-les en deux et glisse du fromage à l'intérieur pendant qu'elles sont chaudes."},
      {"Riz jollof", RedRice, "1 h · 6 personnes",
       {{"Riz long", "400 g"}, {"Tomates", "4"}, {"Poivron rouge", "1"}, {"Oignons", "2"}, {"Concentré de tomate", "3 c. à soupe"},
        {"Bouillon", "60 cl"}, {"Thym", "1 c. à café"}, {"Feuilles de laurier", "2"}, {"Huile", "4 c. à soupe"}},
       "<b>1.</b> Mixe les tomates, le poivron et un oignon pour faire une sauce.\n"
       "<b>2.</b> Fais revenir l'autre oignon dans l'huile, ajoute le concentré et la sauce, puis laisse cuire 15 minutes.\n"
       "<b>3.</b> Ajoute le riz rincé, le bouillon, le thym et le laurier.\n"
       "<b>4.</b> Couvre et laisse cuire 30 minutes à feu doux, sans soulever le couvercle.\n"
       "<b>5.</b> Sers avec du poulet grillé ou des bananes plantains."},
      {"Puff-puff", SugarDoughnuts, "1 h 30 · 30 beignets",
       {{"Farine", "400 g"}, {"Sucre", "80 g"}, {"Levure de boulanger", "10 g"}, {"Eau tiède", "30 cl"}, {"Muscade", "1 pincée"},
        {"Sel", "1 pincée"}, {"Huile de friture", "pour la cuisson"}, {"Sucre glace", "pour saupoudrer"}},
       "<b>1.</b> Mélange la farine, le sucre, le sel, la muscade et la levure.\n"
       "<b>2.</b> Ajoute l'eau tiède et mélange jusqu'à obtenir une pâte collante.\n"
       "<b>3.</b> Couvre et laisse gonfler 1 heure.\n"
       "<b>4.</b> Un adulte fait frire de petites boules de pâte jusqu'à ce qu'elles soient bien dorées. "
       "Attention, l'huile est très chaude !\n"
       "<b>5.</b> Égoutte-les sur du papier et roule-les dans le sucre glace."},
      {"Strudel aux pommes", Strudel, "1 h 15 · 8 personnes",
       {{"Pâte filo", "6 feuilles"}, {"Pommes", "5"}, {"Raisins secs", "50 g"}, {"Sucre", "80 g"}, {"Cannelle", "1 c. à café"},
        {"Chapelure", "40 g"}, {"Beurre fondu", "60 g"}, {"Sucre glace", "pour décorer"}},
       "<b>1.</b> Préchauffe le four à 190 °C. Épluche les pommes et coupe-les en petits morceaux.\n"
       "<b>2.</b> Mélange les pommes avec le sucre, la cannelle et les raisins secs.\n"
       "<b>3.</b> Superpose les feuilles de filo en les badigeonnant de beurre, puis parsème de chapelure.\n"
       "<b>4.</b> Étale les pommes sur un bord et roule le tout comme un gros boudin.\n"
       "<b>5.</b> Fais cuire 35 minutes et saupoudre de sucre glace."},
      {"Moussaka", Moussaka, "1 h 45 · 6 personnes",
       {{"Aubergines", "3"}, {"Agneau haché", "500 g"}, {"Tomates concassées", "400 g"}, {"Oignon", "1"}, {"Cannelle", "1 pincée"},
        {"Lait", "50 cl"}, {"Beurre", "50 g"}, {"Farine", "50 g"}, {"Fromage râpé", "60 g"}, {"Huile d'olive", "4 c. à soupe"}},
       "<b>1.</b> Un adulte coupe les aubergines en tranches, les badigeonne d'huile et les fait dorer au four.\n"
       "<b>2.</b> Fais cuire la viande avec l'oignon, les tomates et la cannelle pendant 20 minutes.\n"
       "<b>3.</b> Prépare une béchamel : fais fondre le beurre, ajoute la farine, puis le lait en fouettant.\n"
       "<b>4.</b> Dans un plat, alterne aubergines et viande, puis couvre de béchamel et de fromage.\n"
       "<b>5.</b> Fais cuire 45 minutes à 180 °C, jusqu'à ce que le dessus soit doré."},
      {"Quiche lorraine", Quiche, "1 h · 6 personnes",
       {{"Pâte brisée", "1 rouleau"}, {"Lardons", "200 g"}, {"Œufs", "3"}, {"Crème fraîche", "20 cl"}, {"Lait", "20 cl"},
        {"Muscade", "1 pincée"}, {"Poivre", "1 pincée"}},
       "<b>1.</b> Préchauffe le four à 180 °C et étale la pâte dans un moule à tarte.\n"
       "<b>2.</b> Pique le fond avec une fourchette.\n"
       "<b>3.</b> Fais dorer les lardons dans une poêle, puis répartis-les sur la pâte.\n"
       "<b>4.</b> Bats les œufs avec la crème, le lait, la muscade et le poivre, puis verse sur les lardons.\n"
       "<b>5.</b> Fais cuire 35 minutes, jusqu'à ce que la quiche soit bien gonflée et dorée."},
      {"Milanaise et purée", Cutlet, "45 min · 4 personnes",
       {{"Escalopes de poulet", "4"}, {"Œufs", "2"}, {"Chapelure", "100 g"}, {"Farine", "50 g"}, {"Pommes de terre", "800 g"},
        {"Lait", "15 cl"}, {"Beurre", "40 g"}, {"Citron", "1"}, {"Huile", "4 c. à soupe"}},
       "<b>1.</b> Fais cuire les pommes de terre, puis écrase-les avec le lait et le beurre.\n"
       "<b>2.</b> Prépare trois assiettes : la farine, les œufs battus et la chapelure.\n"
       "<b>3.</b> Passe chaque escalope dans la farine, puis dans l'œuf, puis dans la chapelure.\n"
       "<b>4.</b> Un adulte les fait dorer 3 minutes de chaque côté dans l'huile chaude.\n"
       "<b>5.</b> Sers avec la purée et un quartier de citron."},
      {"Onigiri", RiceBalls, "45 min · 8 onigiri",
       {{"Riz japonais", "300 g"}, {"Eau", "36 cl"}, {"Sel", "1 c. à café"}, {"Thon en boîte", "1 petite boîte"},
        {"Mayonnaise", "1 c. à soupe"}, {"Feuilles d'algue nori", "2"}, {"Graines de sésame", "1 c. à soupe"}},
       "<b>1.</b> Rince le riz jusqu'à ce que l'eau soit claire, puis fais-le cuire à couvert avec l'eau, 15 minutes.\n"
       "<b>2.</b> Laisse-le tiédir 10 minutes.\n"
       "<b>3.</b> Mélange le thon et la mayonnaise.\n"
       "<b>4.</b> Mouille et sale tes mains, prends du riz, mets un peu de thon au centre et forme un triangle.\n"
       "<b>5.</b> Entoure le bas d'une bande de nori et parsème de sésame."},
      {"Pancakes au sirop d'érable", Pancakes, "30 min · 12 pancakes",
       {{"Farine", "250 g"}, {"Lait", "30 cl"}, {"Œufs", "2"}, {"Sucre", "2 c. à soupe"}, {"Levure chimique", "1 sachet"},
        {"Beurre fondu", "40 g"}, {"Myrtilles", "100 g"}, {"Sirop d'érable", "pour servir"}},
       "<b>1.</b> Mélange la farine, le sucre et la levure dans un saladier.\n"
       "<b>2.</b> Ajoute les œufs et le lait, puis le beurre fondu. Mélange sans insister : quelques grumeaux, ce n'est pas grave.\n"
       "<b>3.</b> Avec un adulte, verse une petite louche de pâte dans une poêle chaude.\n"
       "<b>4.</b> Retourne le pancake quand des bulles apparaissent à la surface.\n"
       "<b>5.</b> Empile-les, ajoute quelques myrtilles et arrose de sirop d'érable."},
  };
}

}  // namespace cards
