// Favourite dishes of cards 00 to 11, written for a child cooking with an adult.

#include "tools/cards/card_content.h"

namespace cards {

// Returns twelve recipes in card order, the first for card 00 and the last for card 11, so a dish
// must be replaced in place rather than inserted. The list is rebuilt on each call and belongs to
// the caller. Amounts and durations are display text, not numbers: they mix units, decimal commas
// ("1,5 l") and phrases such as "selon ton goût", so serving sizes cannot be scaled by
// calculation.
std::vector<Recipe> recipesPart1() {
  using enum Dish;
  // Each row gives the title, the dish, one line with time and yield, the ingredients as name and
  // amount, and the steps as a single string. The figures must agree across a row: the waffles
  // announce 10 and step 4 shapes 10 balls, the pretzels announce 8 and step 3 rolls 8. The two
  // hours of the feijoada leave out the soaking, which is why that step is headed "La veille"
  // instead of numbered. Step numbers are typed by hand inside the bold tags, so adding a step
  // means renumbering. A literal without \n continues the same paragraph, as in step 3 of the
  // couscous.
  return {
      {"Crêpes au sucre", Crepes, "30 min · 4 personnes",
       {{"Farine", "250 g"}, {"Œufs", "4"}, {"Lait", "50 cl"}, {"Sucre", "1 c. à soupe"}, {"Beurre fondu", "50 g"},
        {"Sel", "1 pincée"}, {"Sucre pour servir", "selon ton goût"}},
       "<b>1.</b> Verse la farine dans un saladier et creuse un puits au milieu.\n"
       "<b>2.</b> Ajoute les œufs, le sucre et le sel, puis mélange en versant le lait petit à petit.\n"
       "<b>3.</b> Ajoute le beurre fondu : la pâte doit être bien lisse.\n"
       "<b>4.</b> Avec un adulte, fais cuire chaque crêpe 1 minute de chaque côté dans une poêle chaude.\n"
       "<b>5.</b> Saupoudre de sucre, plie en quatre et régale-toi !"},
      {"Poulet yassa", RiceAndChicken, "2 h · 4 personnes",
       {{"Cuisses de poulet", "4"}, {"Oignons", "4"}, {"Citrons", "3"}, {"Moutarde", "1 c. à soupe"}, {"Ail", "2 gousses"},
        {"Huile", "3 c. à soupe"}, {"Riz", "300 g"}, {"Sel et poivre", "1 pincée"}},
       "<b>1.</b> Presse les citrons et mélange leur jus avec la moutarde, l'ail écrasé et l'huile.\n"
       "<b>2.</b> Mets le poulet dans cette marinade et laisse-le au frais 1 heure.\n"
       "<b>3.</b> Un adulte coupe les oignons en lamelles et les fait fondre doucement dans une cocotte.\n"
       "<b>4.</b> Ajoute le poulet et la marinade, puis laisse mijoter 40 minutes.\n"
       "<b>5.</b> Sers avec du riz blanc bien chaud."},
      {"Feijoada", Feijoada, "2 h · 6 personnes",
       {{"Haricots noirs", "500 g"}, {"Saucisses fumées", "2"}, {"Lard fumé", "150 g"}, {"Oignon", "1"}, {"Ail", "2 gousses"},
        {"Feuilles de laurier", "2"}, {"Riz", "300 g"}, {"Orange", "1"}},
       "<b>La veille :</b> fais tremper les haricots dans un grand bol d'eau.\n"
       "<b>1.</b> Égoutte les haricots et fais-les cuire 1 heure dans une marmite d'eau avec le laurier.\n"
       "<b>2.</b> Avec un adulte, fais dorer l'oignon, l'ail, le lard et les saucisses coupés en morceaux.\n"
       "<b>3.</b> Ajoute-les aux haricots et laisse mijoter encore 45 minutes.\n"
       "<b>4.</b> Sers avec du riz et des tranches d'orange."},
      {"Ramen au poulet", Ramen, "40 min · 4 personnes",
       {{"Nouilles pour ramen", "400 g"}, {"Bouillon de poulet", "1,5 l"}, {"Blancs de poulet", "2"}, {"Œufs", "4"},
        {"Sauce soja", "3 c. à soupe"}, {"Gingembre", "1 petit morceau"}, {"Oignons verts", "2"}, {"Feuilles d'algue nori", "2"}},
       "<b>1.</b> Fais cuire les œufs 7 minutes dans l'eau bouillante, puis refroidis-les et écale-les.\n"
       "<b>2.</b> Chauffe le bouillon avec la sauce soja et le gingembre râpé.\n"
       "<b>3.</b> Fais cuire le poulet coupé en fines tranches dans le bouillon, 10 minutes.\n"
       "<b>4.</b> Cuis les nouilles à part, puis répartis-les dans les bols.\n"
       "<b>5.</b> Verse le bouillon, puis ajoute le poulet, un demi-œuf, l'oignon vert et un morceau de nori."},
      {"Couscous aux légumes", Couscous, "1 h 30 · 6 personnes",
       {{"Semoule moyenne", "500 g"}, {"Carottes", "4"}, {"Courgettes", "3"}, {"Navets", "2"}, {"Pois chiches cuits", "250 g"},
        {"Tomates", "2"}, {"Oignon", "1"}, {"Ras el hanout", "1 c. à café"}, {"Huile d'olive", "4 c. à soupe"}, {"Beurre", "30 g"}},
       "<b>1.</b> Épluche et coupe les légumes en gros morceaux, avec l'aide d'un adulte.\n"
       "<b>2.</b> Fais revenir l'oignon dans l'huile, ajoute les épices, les tomates et 2 litres d'eau.\n"
       "<b>3.</b> Ajoute les carottes et les navets, puis, 20 minutes plus tard, les courgettes et les pois chiches. "
       "Laisse cuire 1 heure en tout.\n"
       "<b>4.</b> Verse de l'eau chaude sur la semoule, couvre 5 minutes, puis égraine-la avec le beurre.\n"
       "<b>5.</b> Sers la semoule avec les légumes et un peu de bouillon."},
      {"Attiéké au poisson grillé", FishAndGrains, "45 min · 4 personnes",
       {{"Attiéké (semoule de manioc)", "600 g"}, {"Tilapias", "2"}, {"Tomates", "3"}, {"Oignon rouge", "1"},
        {"Piment doux", "1"}, {"Citrons verts", "2"}, {"Huile", "3 c. à soupe"}, {"Sel", "1 pincée"}},
       "<b>1.</b> Un adulte entaille les poissons, puis tu les frottes avec du sel, du citron et un peu d'huile.\n"
       "<b>2.</b> Fais-les griller au four 20 minutes, en les retournant une fois.\n"
       "<b>3.</b> Coupe les tomates, l'oignon et le piment en petits dés et arrose-les de jus de citron.\n"
       "<b>4.</b> Réchauffe l'attiéké à la vapeur ou au micro-ondes 3 minutes.\n"
       "<b>5.</b> Sers le poisson sur l'attiéké avec la petite salade de tomates."},
      {"Gratin dauphinois", Gratin, "1 h 30 · 6 personnes",
       {{"Pommes de terre", "1,2 kg"}, {"Lait", "50 cl"}, {"Crème fraîche", "20 cl"}, {"Ail", "1 gousse"}, {"Beurre", "20 g"},
        {"Muscade", "1 pincée"}, {"Sel et poivre", "selon ton goût"}},
       "<b>1.</b> Préchauffe le four à 160 °C, frotte le plat avec l'ail, puis beurre-le.\n"
       "<b>2.</b> Un adulte coupe les pommes de terre en fines rondelles.\n"
       "<b>3.</b> Chauffe le lait et la crème avec le sel, le poivre et la muscade.\n"
       "<b>4.</b> Range les rondelles dans le plat et verse le mélange dessus.\n"
       "<b>5.</b> Fais cuire 1 heure 15, jusqu'à ce que le dessus soit bien doré."},
      {"Gaufres de Liège", Waffles, "2 h · 10 gaufres",
       {{"Farine", "500 g"}, {"Levure de boulanger", "20 g"}, {"Lait tiède", "15 cl"}, {"Œufs", "2"}, {"Beurre mou", "250 g"},
        {"Sucre perlé", "200 g"}, {"Sel", "1 pincée"}},
       "<b>1.</b> Délaye la levure dans le lait tiède.\n"
       "<b>2.</b> Mélange la farine, le sel, les œufs et le lait, puis ajoute le beurre mou en pétrissant.\n"
       "<b>3.</b> Laisse la pâte gonfler 1 heure dans un endroit chaud.\n"
       "<b>4.</b> Ajoute le sucre perlé et forme 10 boules.\n"
       "<b>5.</b> Avec un adulte, cuis-les 3 minutes dans un gaufrier bien chaud."},
      {"Spaghetti à la tomate", Spaghetti, "30 min · 4 personnes",
       {{"Spaghetti", "400 g"}, {"Tomates concassées", "800 g"}, {"Oignon", "1"}, {"Ail", "1 gousse"},
        {"Huile d'olive", "3 c. à soupe"}, {"Basilic frais", "1 bouquet"}, {"Parmesan râpé", "50 g"}, {"Sel", "1 pincée"}},
       "<b>1.</b> Fais revenir l'oignon et l'ail hachés dans l'huile d'olive, sans les brûler.\n"
       "<b>2.</b> Ajoute les tomates et le sel, puis laisse mijoter 20 minutes.\n"
       "<b>3.</b> Pendant ce temps, un adulte fait cuire les spaghetti dans une grande casserole d'eau salée.\n"
       "<b>4.</b> Égoutte les pâtes et mélange-les avec la sauce.\n"
       "<b>5.</b> Ajoute des feuilles de basilic et du parmesan. <b>Buon appetito !</b>"},
      {"Bretzels maison", Pretzels, "1 h 30 · 8 bretzels",
       {{"Farine", "500 g"}, {"Levure de boulanger", "20 g"}, {"Eau tiède", "30 cl"}, {"Beurre", "30 g"},
        {"Sucre", "1 c. à café"}, {"Bicarbonate de soude", "3 c. à soupe"}, {"Gros sel", "1 c. à soupe"}},
       "<b>1.</b> Mélange la farine, la levure, le sucre, le beurre et l'eau tiède, puis pétris 10 minutes.\n"
       "<b>2.</b> Laisse reposer la pâte 45 minutes.\n"
       "<b>3.</b> Forme 8 longs boudins et noue-les en forme de bretzel.\n"
       "<b>4.</b> Un adulte les plonge 30 secondes dans de l'eau bouillante avec le bicarbonate.\n"
       "<b>5.</b> Parsème de gros sel et fais cuire 15 minutes à 200 °C."},
      {"Paella aux fruits de mer", Paella, "1 h · 6 personnes",
       {{"Riz rond", "400 g"}, {"Crevettes", "12"}, {"Moules", "500 g"}, {"Poivron rouge", "1"}, {"Petits pois", "150 g"},
        {"Oignon", "1"}, {"Bouillon", "1 l"}, {"Safran", "1 pincée"}, {"Huile d'olive", "4 c. à soupe"}, {"Citron", "1"}},
       "<b>1.</b> Dans une grande poêle, fais revenir l'oignon et le poivron coupés dans l'huile.\n"
       "<b>2.</b> Ajoute le riz et remue 2 minutes pour qu'il brille.\n"
       "<b>3.</b> Verse le bouillon chaud avec le safran. Ne remue plus !\n"
       "<b>4.</b> Après 10 minutes, dépose les crevettes, les moules et les petits pois, puis laisse cuire encore 10 minutes.\n"
       "<b>5.</b> Laisse reposer 5 minutes sous un torchon et sers avec des quartiers de citron."},
      {"Colombo de poulet", CurryAndRice, "1 h · 4 personnes",
       {{"Morceaux de poulet", "800 g"}, {"Poudre à colombo", "2 c. à soupe"}, {"Pommes de terre", "3"}, {"Courgette", "1"},
        {"Oignon", "1"}, {"Ail", "2 gousses"}, {"Citron vert", "1"}, {"Lait de coco", "20 cl"}, {"Riz", "300 g"}},
       "<b>1.</b> Frotte le poulet avec le jus du citron vert, l'ail et la poudre à colombo.\n"
       "<b>2.</b> Avec un adulte, fais dorer le poulet et l'oignon dans une cocotte.\n"
       "<b>3.</b> Ajoute les pommes de terre et la courgette en morceaux, le lait de coco et un verre d'eau.\n"
       "<b>4.</b> Laisse mijoter 40 minutes à feu doux.\n"
       "<b>5.</b> Sers avec du riz blanc."},
  };
}

}  // namespace cards
